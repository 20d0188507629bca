; The install record: the files the setup wrote, each with its stamp (size and last-write time) as
; the setup left it, and the folders it made, in the order it made them. It is kept under the
; uninstall entry, where no file of the user's can pass for it. Anyone of the user's programs can
; edit it, so it is only ever read as a list of facts about the setup's own items: a file of one of
; the setup's fixed names in the install folder, the install folder and the folders above it that
; the setup made. Whatever else it names is ignored.

!define FILES_KEY "${UNINSTALL_KEY}\Files"
!define FOLDERS_KEY "${UNINSTALL_KEY}\Folders"

; Both the setup and the uninstaller need these: NSIS keeps their functions apart by the "un." prefix.
!macro InstallRecordFunctions PREFIX

; Replaces the count on the stack by the number of folders recorded.
Function ${PREFIX}RecordedFolderCount
  Exch $R0
  Push $R1
  StrCpy $R0 0
  ${Do}
    IntOp $R1 $R0 + 1
    ClearErrors
    ReadRegStr $R1 HKCU "${FOLDERS_KEY}" "$R1"
    ${If} ${Errors}
      ${ExitDo}
    ${EndIf}
    IntOp $R0 $R0 + 1
  ${Loop}
  Pop $R1
  Exch $R0
FunctionEnd

; Replaces the folder on the stack by "yes" when the record lists it as made by the setup.
Function ${PREFIX}IsRecordedFolder
  Exch $R0
  Push $R1
  Push $R2
  Push 0
  Call ${PREFIX}RecordedFolderCount
  Pop $R1
  StrCpy $R2 "no"
  ${DoWhile} $R1 > 0
    ReadRegStr $R2 HKCU "${FOLDERS_KEY}" "$R1"
    ${If} $R2 == $R0
      StrCpy $R2 "yes"
      ${ExitDo}
    ${EndIf}
    StrCpy $R2 "no"
    IntOp $R1 $R1 - 1
  ${Loop}
  StrCpy $R0 $R2
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Pushes how many folders the setup made for the install: the install folder and the parents above
; it that the record lists, counted up from the install folder while each one is listed.
Function ${PREFIX}MadeFolderLevels
  Push $R0
  Push $R1
  Push $R2
  StrCpy $R0 $INSTDIR
  StrCpy $R1 0
  ${Do}
    Push $R0
    Call ${PREFIX}IsRecordedFolder
    Pop $R2
    ${If} $R2 != "yes"
      ${ExitDo}
    ${EndIf}
    IntOp $R1 $R1 + 1
    ${GetParent} $R0 $R0
  ${LoopUntil} $R0 == ""
  StrCpy $R0 $R1
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Removes the install folder and the LEVELS - 1 folders above it (the number on the stack), the
; innermost first, each only while it is empty and is itself, not a link.
Function ${PREFIX}RemoveMadeFolders
  Exch $R0
  Push $R1
  Push $R2
  StrCpy $R1 $INSTDIR
  ${DoWhile} $R0 > 0
    ${GetParent} $R1 $R2
    ${GetFileName} $R1 $R1
    Push $R2
    Push $R1
    Push "folder"
    Call ${PREFIX}DeleteOwnItem
    Pop $R1
    ${If} $R1 != "deleted"
      ${ExitDo}
    ${EndIf}
    StrCpy $R1 $R2
    IntOp $R0 $R0 - 1
  ${Loop}
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

!macroend
!insertmacro InstallRecordFunctions ""
!insertmacro InstallRecordFunctions "un."

; The file of the install folder as the setup has just put it there.
!macro RecordFile NAME
  Push "${NAME}"
  Call ItemStamp
  Pop $R0
  WriteRegStr HKCU "${FILES_KEY}" "${NAME}" $R0
!macroend

; Makes the folder on the stack with every parent it lacks, outermost first, recording each one
; made; leaves "" on the stack, or the folder that could not be made.
Function MakeFolder
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  ; The missing folders go on the stack, innermost first, so that they come off outermost first.
  StrCpy $R1 0
  StrCpy $R2 $R0
  ${Do}
    ${If} ${FileExists} "$R2\*.*"
    ${OrIf} $R2 == ""
      ${ExitDo}
    ${EndIf}
    Push $R2
    IntOp $R1 $R1 + 1
    ${GetParent} "$R2" $R2
  ${Loop}
  StrCpy $R0 ""
  ${DoWhile} $R1 > 0
    Pop $R2
    IntOp $R1 $R1 - 1
    ${If} $R0 == ""
      ClearErrors
      CreateDirectory "$R2"
      ${If} ${Errors}
        StrCpy $R0 $R2
      ${Else}
        Push 0
        Call RecordedFolderCount
        Pop $R3
        IntOp $R3 $R3 + 1
        WriteRegStr HKCU "${FOLDERS_KEY}" "$R3" "$R2"
      ${EndIf}
    ${EndIf}
  ${Loop}
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Deletes the recorded file NAME of the install folder while it is as the setup left it (a link in
; its place goes as a link); one that changed since is the user's now and stays.
!macro RemoveRecordedFile NAME
  Push "${NAME}"
  Call un.RemoveRecordedFile
!macroend

Function un.RemoveRecordedFile
  Exch $R0
  Push $R1
  ClearErrors
  ReadRegStr $R1 HKCU "${FILES_KEY}" $R0
  ${IfNot} ${Errors}
    Push $INSTDIR
    Push $R0
    Push $R1
    Call un.DeleteOwnItem
    Pop $R1
    ${If} $R1 == "kept"
      DetailPrint "Kept $INSTDIR\$R0: it changed since the setup wrote it."
    ${EndIf}
  ${EndIf}
  Pop $R1
  Pop $R0
FunctionEnd
