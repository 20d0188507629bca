; The program folder, file by file: what `make build` puts in build/windows-x86 (and -x64). The
; setup installs these, each recorded as it wrote it, and the uninstaller deletes these names and
; nothing else of the folder.

!macro ForEachProgramFile DO
  !insertmacro ${DO} "tarnel.exe"
  !insertmacro ${DO} "servers.GIF"
  !insertmacro ${DO} "join.gif"
  !insertmacro ${DO} "info.gif"
  !insertmacro ${DO} "Tarnel.url"
!macroend

; A folder the setup makes new in the install folder for this run ("" when none): each file is
; written there whole, then renamed into place, so that no half-written file is ever left under
; one of the setup's names. It goes when the setup ends, whole or stopped.
Var StagingFolder

; What the install folder holds: "new" (the setup's folder, made or empty), "recorded" (an install
; with its record) or "previous" (the previous release's install, which kept no record: the files
; of the setup's names there are that release's).
Var InstallKind
; The files an update kept because the user changed them, one per line.
Var KeptFiles

; Pushes what to do with the setup's file NAME (on the stack): "new" (nothing of that name there),
; "replace" (the setup's own, as it wrote it) or "keep" (the user's: changed since the setup wrote
; it, unknown to the record, or a link or folder in its place).
Function PlanFile
  Exch $R0
  Push $R1
  Push $R2
  Push $R0
  Call ItemStamp
  Pop $R1
  ClearErrors
  ReadRegStr $R2 HKCU "${FILES_KEY}" $R0
  ${If} $R1 == "missing"
    ; A name that leads elsewhere (a link the system follows) is there all the same.
    ${If} ${FileExists} "$INSTDIR\$R0"
      StrCpy $R0 "keep"
    ${Else}
      StrCpy $R0 "new"
    ${EndIf}
  ${ElseIf} $R1 == "link"
  ${OrIf} $R1 == "folder"
    StrCpy $R0 "keep"
  ${ElseIf} $InstallKind == "previous"
    StrCpy $R0 "replace"
  ${ElseIf} $R1 == $R2
  ${AndIfNot} ${Errors}
    StrCpy $R0 "replace"
  ${Else}
    StrCpy $R0 "keep"
  ${EndIf}
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Makes the staging folder; stops the setup when it cannot.
Function MakeStagingFolder
  ; A name the system picks and makes new, as a file; the folder takes its place.
  ClearErrors
  GetTempFileName $StagingFolder "$INSTDIR"
  ${IfNot} ${Errors}
    Delete "$StagingFolder"
    CreateDirectory "$StagingFolder"
  ${EndIf}
  ${If} ${Errors}
    StrCpy $StagingFolder ""
    !insertmacro Refuse ${EXIT_NOT_WRITTEN} "No file could be written in $INSTDIR."
  ${EndIf}
FunctionEnd

!macro DeleteStagedFile NAME
  Delete "$StagingFolder\${NAME}"
!macroend

; Removes the staging folder with whatever a stopped setup left in it.
Function RemoveStagingFolder
  ${If} $StagingFolder != ""
    !insertmacro ForEachProgramFile DeleteStagedFile
    !insertmacro DeleteStagedFile "${UNINSTALLER}"
    RMDir "$StagingFolder"
    StrCpy $StagingFolder ""
  ${EndIf}
FunctionEnd

; Puts the staged file NAME in place, without replacing anything unless PLAN (on the stack above
; NAME) is "replace": a rename, so that a hard link's other names keep their data. Stops the setup
; when the rename fails.
Function PutStagedFile
  Exch $R1 ; the plan
  Exch
  Exch $R0 ; the name
  Push $R2
  StrCpy $R2 0
  ${If} $R1 == "replace"
    StrCpy $R2 1 ; MOVEFILE_REPLACE_EXISTING
  ${EndIf}
  System::Call 'kernel32::MoveFileExW(w "$StagingFolder\$R0", w "$INSTDIR\$R0", i R2) i .R2'
  ${If} $R2 = 0
    !insertmacro Refuse ${EXIT_NOT_WRITTEN} "$INSTDIR\$R0 could not be written."
  ${EndIf}
  Pop $R2
  Pop $R0
  Pop $R1
FunctionEnd

; Writes the setup's file NAME into the staging folder by the macro STAGE (given NAME), then puts
; it in place and records it; or keeps the user's.
!macro PlaceFile NAME STAGE
  Push "${NAME}"
  Call PlanFile
  Pop $R1
  ${If} $R1 == "keep"
    DetailPrint "Kept $INSTDIR\${NAME}: it changed since the setup wrote it; its new version was not installed."
    StrCpy $KeptFiles "$KeptFiles$INSTDIR\${NAME}$\r$\n"
    DeleteRegValue HKCU "${FILES_KEY}" "${NAME}"
  ${Else}
    ClearErrors
    !insertmacro ${STAGE} "${NAME}"
    ${If} ${Errors}
      !insertmacro Refuse ${EXIT_NOT_WRITTEN} "$INSTDIR\${NAME} could not be written."
    ${EndIf}
    Push "${NAME}"
    Push $R1
    Call PutStagedFile
    !insertmacro RecordFile "${NAME}"
  ${EndIf}
!macroend

; With SetOverwrite try, NSIS asks nothing and sets the error flag when it cannot open the file; a
; write that fails part-way (a full disk) stops the setup, and .onInstFailed removes the staging
; folder.
!macro StageProgramFile NAME
  SetOutPath "$StagingFolder"
  File "${PROGRAM_DIR}/${NAME}"
!macroend

!macro StageUninstaller NAME
  WriteUninstaller "$StagingFolder\${NAME}"
!macroend

!macro InstallFile NAME
  !insertmacro PlaceFile "${NAME}" StageProgramFile
!macroend
