; The install folder's items as themselves: each file or folder the setup or the uninstaller judges
; is opened without following a symbolic link or a junction, and must be, by the path the system
; gives its handle, the item of that name in the install folder. A name that leads anywhere else (a
; link the system cannot open as itself, as Wine follows every file link) is the user's and left
; alone: deleting it would delete the link's target. A hard link's other names keep their data: a
; file is only ever deleted by its name or replaced by a rename, never written over.

!define OPEN_AS_ITSELF 0x02200000 ; FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS
!define OPEN_FOLLOWING 0x02000000 ; FILE_FLAG_BACKUP_SEMANTICS
!define READ_ATTRIBUTES 0x80
!define DELETE_ACCESS 0x10080 ; DELETE | FILE_READ_ATTRIBUTES
!define REPARSE_POINT 0x400
!define DIRECTORY_ATTRIBUTE 0x10
!define FILE_DISPOSITION_INFO 4

; A function of three arguments takes them into $R0, $R1, $R2 (the last pushed into $R2) and ends
; with its result in $R0; the registers are kept.
!macro TakeThreeArguments
  Exch $R2
  Exch
  Exch $R1
  Exch 2
  Exch $R0
!macroend

!macro EndOfThreeArguments
  Exch 2
  Pop $R1
  Pop $R2
  Exch $R0
!macroend

; Both the setup and the uninstaller need these: NSIS keeps their functions apart by the "un." prefix.
!macro OwnItemFunctions PREFIX

; Replaces the folder on the stack by the path the system gives it, its links followed ("" when it
; cannot be opened): where the items inside it really are.
Function ${PREFIX}FolderFinalPath
  Exch $R0
  Push $R1
  Push $R2
  ; "C:\." is the drive's root, where a bare "C:" would be its current folder.
  System::Call 'kernel32::CreateFileW(w "$R0\.", i ${READ_ATTRIBUTES}, i 7, p 0, i 3, \
      i ${OPEN_FOLLOWING}, p 0) p .R1'
  StrCpy $R0 ""
  ${If} $R1 != -1
    System::Call 'kernel32::GetFinalPathNameByHandleW(p R1, w .R0, i ${NSIS_MAX_STRLEN}, i 0) i .R2'
    ${If} $R2 = 0
      StrCpy $R0 ""
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R1)'
  ${EndIf}
  ; A root ends in a backslash, which the item's name brings.
  StrCpy $R2 $R0 1 -1
  ${If} $R2 == "\"
    StrCpy $R0 $R0 -1
  ${EndIf}
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Opens the item NAME of the folder FOLDER as itself, with ACCESS; pushes the handle, or -1 when it
; is missing or its handle names another place. Call with FOLDER, NAME, ACCESS pushed in order.
Function ${PREFIX}OpenOwnItem
  !insertmacro TakeThreeArguments
  Push $R3
  Push $R4
  Push $R0
  Call ${PREFIX}FolderFinalPath
  Pop $R3
  System::Call 'kernel32::CreateFileW(w "$R0\$R1", i R2, i 7, p 0, i 3, i ${OPEN_AS_ITSELF}, \
      p 0) p .R0'
  ${If} $R0 != -1
    System::Call 'kernel32::GetFinalPathNameByHandleW(p R0, w .R4, i ${NSIS_MAX_STRLEN}, i 0) i .R2'
    ${If} $R3 == ""
    ${OrIf} $R4 != "$R3\$R1"
      System::Call 'kernel32::CloseHandle(p R0)'
      StrCpy $R0 -1
    ${EndIf}
  ${EndIf}
  Pop $R4
  Pop $R3
  !insertmacro EndOfThreeArguments
FunctionEnd

; Replaces the handle on the stack by what it is: "link" (a symbolic link or junction opened as
; itself), "folder", or the file's stamp "size:time-high:time-low".
Function ${PREFIX}HandleStamp
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  ; BY_HANDLE_FILE_INFORMATION: attributes, three times, volume, size high and low, links, index
  System::Call '*(&i52) p .R5'
  System::Call 'kernel32::GetFileInformationByHandle(p R0, p R5) i .R1'
  System::Call '*$R5(i .R1, i, i, i, i, i .R2, i .R3, i, i, i .R4)'
  System::Free $R5
  IntOp $R5 $R1 & ${REPARSE_POINT}
  IntOp $R1 $R1 & ${DIRECTORY_ATTRIBUTE}
  ${If} $R5 <> 0
    StrCpy $R0 "link"
  ${ElseIf} $R1 <> 0
    StrCpy $R0 "folder"
  ${Else}
    StrCpy $R0 "$R4:$R3:$R2"
  ${EndIf}
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Deletes the item NAME of FOLDER, itself and never what it leads to, when it is a link, an empty
; folder when STAMP is "folder", a file whose stamp is STAMP, or any file when STAMP is "any";
; pushes "deleted", "kept" or "missing" (nothing there, or a name that leads elsewhere). Call with
; FOLDER, NAME, STAMP pushed in order.
Function ${PREFIX}DeleteOwnItem
  !insertmacro TakeThreeArguments
  Push $R3
  Push $R4
  Push $R0
  Push $R1
  Push ${DELETE_ACCESS}
  Call ${PREFIX}OpenOwnItem
  Pop $R3
  StrCpy $R0 "missing"
  ${If} $R3 != -1
    Push $R3
    Call ${PREFIX}HandleStamp
    Pop $R4
    StrCpy $R0 "kept"
    ${If} $R4 == "link"
    ${OrIf} $R4 == $R2
      StrCpy $R0 "delete"
    ${ElseIf} $R2 == "any"
    ${AndIf} $R4 != "folder"
      StrCpy $R0 "delete"
    ${EndIf}
    ${If} $R0 == "delete"
      ; The item goes when its handle closes; a folder that is not empty stays.
      System::Call 'kernel32::SetFileInformationByHandle(p R3, i ${FILE_DISPOSITION_INFO}, *i 1, \
          i 4) i .R4'
      StrCpy $R0 "kept"
      ${If} $R4 <> 0
        StrCpy $R0 "deleted"
      ${EndIf}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R3)'
  ${EndIf}
  Pop $R4
  Pop $R3
  !insertmacro EndOfThreeArguments
FunctionEnd

!macroend
!insertmacro OwnItemFunctions ""
!insertmacro OwnItemFunctions "un."

; Replaces the name on the stack by what the install folder holds under it: "missing" (nothing, or
; a name that leads elsewhere: never the setup's), "link", "folder", or the file's stamp.
Function ItemStamp
  Exch $R0
  Push $R1
  Push $INSTDIR
  Push $R0
  Push ${READ_ATTRIBUTES}
  Call OpenOwnItem
  Pop $R1
  ${If} $R1 == -1
    StrCpy $R0 "missing"
  ${Else}
    Push $R1
    Call HandleStamp
    Pop $R0
    System::Call 'kernel32::CloseHandle(p R1)'
  ${EndIf}
  Pop $R1
  Exch $R0
FunctionEnd
