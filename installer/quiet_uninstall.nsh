; The quiet uninstall command, for callers that wait for it (package managers, scripts). Started
; bare, an NSIS uninstaller copies itself to the temporary folder, starts the copy and ends at once;
; so the command starts the uninstaller in place instead (_?= names its folder, and NSIS takes the
; rest of the line as the folder, unquoted and unexpanded: no command shell reads it). The
; uninstaller then removes everything but its own file, which a running program cannot delete, and
; the folders that hold it; a copy of it in the temporary folder waits for it to end and removes
; those, a moment after the command returns.

!define QUIET_UNINSTALL '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
; The copy's switches: the process to wait for, the uninstaller's recorded stamp, the folders made.
!define AFTER_OPTION "/AFTER="
!define STAMP_OPTION "/STAMP="
!define FOLDERS_OPTION "/FOLDERS="
!define SYNCHRONIZE 0x100000
; Long enough for any uninstall's last steps; the copy never waits on past it.
!define WAIT_MS 60000
!define SHARING_VIOLATION 32
; Turns of 200 ms that a bare uninstaller's copy waits for the original to end.
!define ORIGINAL_WAIT_TURNS 25

; Starts the uninstaller's temporary copy that finishes this in-place uninstall: STAMP (the
; uninstaller's recorded stamp) and LEVELS (the folders made, MadeFolderLevels) on the stack.
Function un.HandOverToTemporaryCopy
  Exch $R1 ; levels
  Exch
  Exch $R0 ; stamp
  Push $R2
  Push $R3
  ClearErrors
  GetTempFileName $R2
  System::Call 'kernel32::CopyFileW(w "$EXEPATH", w R2, i 0) i .R3'
  ${If} ${Errors}
  ${OrIf} $R3 = 0
    DetailPrint "$INSTDIR\${UNINSTALLER} could not be removed: no copy of it could be made in $TEMP."
  ${Else}
    System::Call 'kernel32::GetCurrentProcessId() i .R3'
    Exec '"$R2" /S ${AFTER_OPTION}$R3 ${STAMP_OPTION}$R0 ${FOLDERS_OPTION}$R1 _?=$INSTDIR'
  ${EndIf}
  Pop $R3
  Pop $R2
  Pop $R0
  Pop $R1
FunctionEnd

; In the temporary copy: waits for the uninstaller to end, then removes its file (while it is as
; the setup wrote it) and the folders the setup made, each only when empty.
Function un.FinishInPlaceUninstall
  Push $R0
  Push $R1
  ; The copy must not hold the folders it removes as its current folder.
  SetOutPath "$TEMP"
  ${GetOptions} $CMDLINE "${AFTER_OPTION}" $R0
  System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i R0) p .R1'
  ${If} $R1 <> 0
    System::Call 'kernel32::WaitForSingleObject(p R1, i ${WAIT_MS}) i .R0'
    System::Call 'kernel32::CloseHandle(p R1)'
  ${EndIf}
  ${GetOptions} $CMDLINE "${STAMP_OPTION}" $R0
  Push $INSTDIR
  Push "${UNINSTALLER}"
  Push $R0
  Call un.DeleteOwnItem
  Pop $R0
  ${GetOptions} $CMDLINE "${FOLDERS_OPTION}" $R0
  Push $R0
  Call un.RemoveMadeFolders
  Pop $R1
  Pop $R0
FunctionEnd

; Started bare, the uninstaller runs as NSIS's temporary copy, which can start before the original
; has ended and let go of its file (it holds it with read sharing only): waits until the file can
; be opened for deleting, or is gone, or a few seconds have passed.
Function un.WaitForTheOriginalToEnd
  Push $R0
  Push $R1
  Push $R2
  StrCpy $R2 0
  ${Do}
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\${UNINSTALLER}", i ${DELETE_ACCESS}, i 7, p 0, \
        i 3, i ${OPEN_AS_ITSELF}, p 0) p .R0 ?e'
    Pop $R1
    ${If} $R0 != -1
      System::Call 'kernel32::CloseHandle(p R0)'
      ${ExitDo}
    ${EndIf}
    IntOp $R2 $R2 + 1
    ${If} $R1 <> ${SHARING_VIOLATION}
    ${OrIf} $R2 > ${ORIGINAL_WAIT_TURNS}
      ${ExitDo}
    ${EndIf}
    Sleep 200
  ${Loop}
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd
