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

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "program_files.nsh"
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

Section "Tarnel"
  SetOutPath "$INSTDIR"
  !insertmacro ForEachProgramFile InstallFile
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The file type and the scheme come from the program's own table, naming the installed program.
  !insertmacro RunProgram "/register" $0
  ${If} $0 != "0"
    DetailPrint "The file type could not be registered (exit code $0); the program registers it again at every start."
  ${EndIf}

  !insertmacro AddProgramShortcut

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarnel.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The registration goes first, while the program is there to tell what is still its own; the
; uninstall entry goes last, so that an uninstall cut short can be started again. The server
; directory, tarnel.ini, tnstat.ini and Quake's scripts are the user's and stay; so does any file
; of the user's in the program folder, and with it the folder.
Section "Uninstall"
  !insertmacro RunProgram "/unregister" $0
  ${If} $0 != "0"
    DetailPrint "Part of the file type's registration could not be removed (exit code $0)."
  ${EndIf}

  Call un.RemoveProgramShortcuts

  !insertmacro ForEachProgramFile un.RemoveFile
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ; The user's folder of programs, which the setup made when Tarnel was the first one there.
  ${If} "$INSTDIR" == "${PROGRAMS}\${PRODUCT}"
    RMDir "${PROGRAMS}"
  ${EndIf}

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; The setup made the list's key when this user had no other entry.
  DeleteRegKey /ifempty HKCU "${UNINSTALL_LIST}"
SectionEnd
