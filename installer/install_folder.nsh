; Where the setup may write: a folder that is missing or empty, or the folder of this user's Tarnel
; install (the one the uninstall entry names, with its record, or the previous release's). Into any
; other folder it installs a "Tarnel" subfolder, unless the folder holds files of the names the
; setup writes: those may be the user's (an unpacked portable copy, say), and the setup refuses
; rather than take them.

Var RefusalText

!macro HoldsName NAME
  ${If} ${FileExists} "$R0\${NAME}"
    StrCpy $R1 "names"
  ${EndIf}
!macroend

; Replaces the folder on the stack by what it is: "" (missing or empty), "ours" (this user's
; install), "previous" (this user's install by the previous release, which kept no record: its
; entry names the folder and its uninstaller, which is there), "names" (it holds a file or folder
; of a name the setup writes, or is a file) or "other".
Function FolderKind
  Exch $R0
  Push $R1
  Push $R2
  ReadRegStr $R1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  EnumRegValue $R2 HKCU "${FILES_KEY}" 0
  ${If} $R1 == $R0
  ${AndIf} $R2 != ""
    StrCpy $R1 "ours"
  ${ElseIf} $R1 == $R0
  ${AndIf} ${FileExists} "$R0\${UNINSTALLER}"
    ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "UninstallString"
    StrCpy $R1 "names"
    ${If} $R2 == '"$R0\${UNINSTALLER}"'
      StrCpy $R1 "previous"
    ${EndIf}
  ${ElseIf} ${FileExists} "$R0\*.*"
    StrCpy $R1 ""
    FindFirst $R2 $R1 "$R0\*.*"
    ${Do}
      ${If} $R1 != "."
      ${AndIf} $R1 != ".."
        ${ExitDo}
      ${EndIf}
      FindNext $R2 $R1
    ${Loop}
    FindClose $R2
    ${If} $R1 != ""
      StrCpy $R1 "other"
      !insertmacro ForEachProgramFile HoldsName
      !insertmacro HoldsName "${UNINSTALLER}"
    ${EndIf}
  ${ElseIf} ${FileExists} "$R0"
    StrCpy $R1 "names"
  ${Else}
    StrCpy $R1 ""
  ${EndIf}
  StrCpy $R0 $R1
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

; Settles $INSTDIR and pushes 0, or pushes the exit code of a refusal with RefusalText set and
; $INSTDIR as it was.
Function ChooseInstallFolder
  Push $R0
  Push $R1
  Push $INSTDIR
  Call FolderKind
  Pop $R0
  StrCpy $R1 $INSTDIR
  ${If} $R0 == "other"
    StrCpy $R1 "$INSTDIR\${PRODUCT}"
    Push $R1
    Call FolderKind
    Pop $R0
    ${If} $R0 != ""
    ${AndIf} $R0 != "ours"
    ${AndIf} $R0 != "previous"
      StrCpy $RefusalText "$R1 already holds files that this setup did not write.$\r$\n$\r$\n\
          Choose an empty folder; nothing was installed."
      StrCpy $R0 ${EXIT_FOLDER_TAKEN}
    ${EndIf}
  ${ElseIf} $R0 == "names"
    StrCpy $RefusalText "$INSTDIR holds files of the names Tarnel installs (tarnel.exe, info.gif, \
        Tarnel.url, ${UNINSTALLER}...) that this setup did not write. They may be yours.$\r$\n$\r$\n\
        Choose an empty folder; nothing was installed."
    StrCpy $R0 ${EXIT_FOLDER_TAKEN}
  ${EndIf}
  ${If} $R0 == ""
  ${OrIf} $R0 == "ours"
  ${OrIf} $R0 == "previous"
    ; One install per user: another folder whose install is still there stays the one listed.
    ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 != ""
    ${AndIf} $R0 != $R1
    ${AndIf} ${FileExists} "$R0\${UNINSTALLER}"
      StrCpy $RefusalText "Tarnel is installed in $R0 already.$\r$\n$\r$\n\
          Install it there, or uninstall it first; nothing was installed."
      StrCpy $R0 ${EXIT_INSTALLED_ELSEWHERE}
    ${Else}
      StrCpy $INSTDIR $R1
      StrCpy $R0 0
    ${EndIf}
  ${EndIf}
  Pop $R1
  Exch $R0
FunctionEnd
