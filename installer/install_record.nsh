; The uninstall record: the files the setup wrote, each with its size and last-write time as the
; setup left it, and the folders it made, in the order it made them. It is kept under the uninstall
; entry, where no file of the user's can pass for it; the uninstaller removes only what it lists,
; a file only while it is unchanged, a folder only when empty.

!define FILES_KEY "${UNINSTALL_KEY}\Files"
!define FOLDERS_KEY "${UNINSTALL_KEY}\Folders"

; Both the setup and the uninstaller need these: NSIS keeps their functions apart by the "un." prefix.
!macro InstallRecordFunctions PREFIX

; Replaces the path on the stack by "size:time-high:time-low", or "" when the file cannot be read.
Function ${PREFIX}FileStamp
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  ClearErrors
  GetFileTime "$R0" $R1 $R2
  ${If} ${Errors}
    StrCpy $R0 ""
  ${Else}
    FileOpen $R3 "$R0" r
    ${If} ${Errors}
      StrCpy $R0 ""
    ${Else}
      FileSeek $R3 0 END $R0
      FileClose $R3
      StrCpy $R0 "$R0:$R1:$R2"
    ${EndIf}
  ${EndIf}
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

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

!macroend
!insertmacro InstallRecordFunctions ""
!insertmacro InstallRecordFunctions "un."

; The file of the install folder as the setup has just written it.
!macro RecordFile NAME
  Push "$INSTDIR\${NAME}"
  Call FileStamp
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

; Deletes each recorded file that is still as the setup left it; one that changed since is the
; user's now and stays.
Function un.RemoveRecordedFiles
  Push $R0
  Push $R1
  Push $R2
  Push $R3
  StrCpy $R0 0
  ${Do}
    EnumRegValue $R1 HKCU "${FILES_KEY}" $R0
    ${If} $R1 == ""
      ${ExitDo}
    ${EndIf}
    IntOp $R0 $R0 + 1
    ReadRegStr $R2 HKCU "${FILES_KEY}" $R1
    Push "$INSTDIR\$R1"
    Call un.FileStamp
    Pop $R3
    ${If} $R3 == ""
      ${Continue}
    ${ElseIf} $R3 != $R2
      DetailPrint "Kept $INSTDIR\$R1: it changed since the setup wrote it."
      ${Continue}
    ${EndIf}
    Delete "$INSTDIR\$R1"
  ${Loop}
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd

; Removes the recorded folders, the last made first, each only when it is empty.
Function un.RemoveRecordedFolders
  Push $R0
  Push $R1
  Push 0
  Call un.RecordedFolderCount
  Pop $R0
  ${DoWhile} $R0 > 0
    ReadRegStr $R1 HKCU "${FOLDERS_KEY}" "$R0"
    RMDir "$R1"
    IntOp $R0 $R0 - 1
  ${Loop}
  Pop $R1
  Pop $R0
FunctionEnd
