; Tarnel's setup: installs the program folder for the current user, without elevation, registers the
; file type and the link scheme through the program itself, and writes the entry that "Apps &
; features" lists. The uninstaller removes exactly that again and keeps the user's data.
;
; makensis -DARCH=x86|x64 -DVERSION=2.0 -DPROGRAM_DIR=<program folder> -DSETUP=<setup to write>
; (the Makefile's `dist` target). /S installs silently, /D=<folder> picks the folder.

!macro Required NAME
  !ifndef ${NAME}
    !error "define ${NAME} (see the Makefile's dist target)"
  !endif
!macroend
!insertmacro Required ARCH
!insertmacro Required VERSION
!insertmacro Required PROGRAM_DIR
!insertmacro Required SETUP

!if "${ARCH}" == "x64"
  Target amd64-unicode
!else if "${ARCH}" == "x86"
  Target x86-unicode
!else
  !error "ARCH is x86 or x64"
!endif

; Before anything else: no data may be packed before the compressor is chosen.
SetCompressor /SOLID lzma

!define PRODUCT "Tarnel"
!define PUBLISHER "Tarnel"
!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\Tarnel"
!define UNINSTALLER "uninstall.exe"

; Exit codes besides NSIS's own (1: cancelled by the user, 2: stopped by an error), as the README
; lists them.
!define EXIT_FOLDER_TAKEN 3
!define EXIT_PROGRAM_RUNNING 4
!define EXIT_NOT_WRITTEN 5
!define EXIT_INSTALLED_ELSEWHERE 6

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

; Ends the setup or the uninstaller with CODE, after saying why (in a box unless silent).
!macro Refuse CODE TEXT
  SetErrorLevel ${CODE}
  DetailPrint "${TEXT}"
  MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
  Abort
!macroend

; Puts TEXT into OUT with each character that cmd reads as its own outside quotes escaped by ^.
!macro CmdEscaped TEXT OUT
  Push "${TEXT}"
  Call CmdEscaped
  Pop ${OUT}
!macroend

Function CmdEscaped
  Exch $R0
  Push $R1
  Push $R2
  Push $R3
  StrCpy $R1 ""
  StrCpy $R2 0
  ${Do}
    StrCpy $R3 $R0 1 $R2
    ${If} $R3 == ""
      ${ExitDo}
    ${EndIf}
    ${If} $R3 == "&"
    ${OrIf} $R3 == "|"
    ${OrIf} $R3 == "<"
    ${OrIf} $R3 == ">"
    ${OrIf} $R3 == "^"
      StrCpy $R1 "$R1^"
    ${EndIf}
    StrCpy $R1 "$R1$R3"
    IntOp $R2 $R2 + 1
  ${Loop}
  StrCpy $R0 $R1
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

!include "install_record.nsh"
!include "program_files.nsh"
!include "install_folder.nsh"
!include "running_program.nsh"
!include "start_menu.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${SETUP}"
; Nothing here needs an administrator: the folder, the uninstall entry and the user's classes are
; the user's own.
RequestExecutionLevel user
!define PROGRAMS "$LOCALAPPDATA\Programs"
InstallDir "${PROGRAMS}\${PRODUCT}"
; A second setup goes over the first, wherever the user put it.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"

; makensis works in this script's folder.
!define MUI_ICON "../assets/tarnel.ico"
!define MUI_UNICON "../assets/tarnel.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tarnel.exe"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT

!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveDirectoryPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The program run for its registration alone; with /S beside it when the setup is silent, so that
; a failure shows no box then either. The exit code goes to OUT (1: it failed).
!macro RunProgram SWITCH OUT
  StrCpy ${OUT} "not started"
  ${If} ${Silent}
    ExecWait '"$INSTDIR\tarnel.exe" ${SWITCH} /S' ${OUT}
  ${Else}
    ExecWait '"$INSTDIR\tarnel.exe" ${SWITCH}' ${OUT}
  ${EndIf}
!macroend

; A folder the setup may not take, or a running program, keeps the user on the page.
Function LeaveDirectoryPage
  Call ChooseInstallFolder
  Pop $0
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION $RefusalText
    Abort
  ${EndIf}
  Call AskToCloseProgram
  Pop $0
  ${If} $0 != "closed"
    Abort
  ${EndIf}
FunctionEnd

; The quiet uninstall command is for callers that wait for it (package managers, scripts). Run
; bare, the uninstaller copies itself to the temporary folder, starts the copy and ends at once;
; so the command makes that copy itself and runs it in the foreground (_?= names the folder and
; keeps the copy from copying itself again), through cmd, which waits for it and hands on its exit
; code. Outside the quotes cmd reads & | < > ^ as its own: those are escaped.
!macro WriteEntry
  !insertmacro CmdEscaped "$INSTDIR" $0
  StrCpy $1 "%TEMP%\${PRODUCT}-${UNINSTALLER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarnel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" \
      '"$SYSDIR\cmd.exe" /d /s /c "copy /y "$INSTDIR\${UNINSTALLER}" "$1" >nul && "$1" /S _?=$0"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
!macroend

; Nothing is written before the folder and the program are checked (a silent setup has no pages,
; so the checks run here again). Then the entry comes first, so that whatever the setup writes is
; listed and can be uninstalled even when the setup stops half-way; the version comes last, once
; the new files are in place.
Section "Tarnel"
  Call ChooseInstallFolder
  Pop $0
  ${If} $0 != 0
    !insertmacro Refuse $0 $RefusalText
  ${EndIf}
  Call AskToCloseProgram
  Pop $0
  ${If} $0 != "closed"
    !insertmacro Refuse ${EXIT_PROGRAM_RUNNING} "Tarnel is running from $INSTDIR; nothing was installed."
  ${EndIf}

  ; An entry whose install is gone (its folder deleted by hand) is not carried over.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
  !insertmacro WriteEntry

  Push $INSTDIR
  Call MakeFolder
  Pop $0
  ${If} $0 != ""
    !insertmacro Refuse ${EXIT_NOT_WRITTEN} "The folder $0 could not be made."
  ${EndIf}
  SetOutPath "$INSTDIR"
  SetOverwrite try
  !insertmacro ForEachProgramFile InstallFile
  ClearErrors
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    !insertmacro Refuse ${EXIT_NOT_WRITTEN} "$INSTDIR\${UNINSTALLER} could not be written."
  ${EndIf}
  !insertmacro RecordFile "${UNINSTALLER}"

  ; The file type and the scheme come from the program's own table, naming the installed program.
  !insertmacro RunProgram "/register" $0
  ${If} $0 != "0"
    DetailPrint "The file type could not be registered (exit code $0); the program registers it again at every start."
  ${EndIf}

  !insertmacro AddProgramShortcuts

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
SectionEnd

; The uninstaller checks that the program is closed before anything changes.
Function un.onInit
  Call un.AskToCloseProgram
  Pop $0
  ${If} $0 != "closed"
    SetErrorLevel ${EXIT_PROGRAM_RUNNING}
    Quit
  ${EndIf}
FunctionEnd

; The registration goes first, while the program is there to tell what is still its own; the
; uninstall entry goes last, so that an uninstall cut short can be started again. The server
; directory, tarnel.ini, tnstat.ini and Quake's scripts are the user's and stay; so does any file
; in the program folder that the record does not list or that changed since, and with it the
; folder.
Section "Uninstall"
  !insertmacro RunProgram "/unregister" $0
  ${If} $0 != "0"
    DetailPrint "Part of the file type's registration could not be removed (exit code $0)."
  ${EndIf}

  Call un.RemoveProgramShortcuts
  Call un.RemoveRecordedFiles
  Call un.RemoveRecordedFolders

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The setup made the list's key when this user had no other entry.
  DeleteRegKey /ifempty HKCU "${UNINSTALL_LIST}"
SectionEnd
