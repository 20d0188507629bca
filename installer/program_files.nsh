; The program folder, file by file: what `make build` puts in build/windows-x86 (and -x64). The
; setup installs these, each recorded as it wrote it, and the uninstaller deletes what the record
; lists and nothing else of the folder.

!macro ForEachProgramFile DO
  !insertmacro ${DO} "tarnel.exe"
  !insertmacro ${DO} "servers.GIF"
  !insertmacro ${DO} "join.gif"
  !insertmacro ${DO} "info.gif"
  !insertmacro ${DO} "Tarnel.url"
!macroend

; A file that cannot be written stops the setup (with SetOverwrite try, NSIS asks nothing and sets
; the error flag): the entry then keeps the version it had.
!macro InstallFile NAME
  ClearErrors
  File "${PROGRAM_DIR}/${NAME}"
  ${If} ${Errors}
    !insertmacro Refuse ${EXIT_NOT_WRITTEN} "$INSTDIR\${NAME} could not be written."
  ${EndIf}
  !insertmacro RecordFile "${NAME}"
!macroend
