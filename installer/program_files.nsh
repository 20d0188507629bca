; The program folder, file by file: what `make build` puts in build/windows-x86 (and -x64). The
; setup installs these and the uninstaller deletes these, and nothing else of the folder.

!macro ForEachProgramFile DO
  !insertmacro ${DO} "tarnel.exe"
  !insertmacro ${DO} "servers.GIF"
  !insertmacro ${DO} "join.gif"
  !insertmacro ${DO} "info.gif"
  !insertmacro ${DO} "Tarnel.url"
!macroend

!macro InstallFile NAME
  File "${PROGRAM_DIR}/${NAME}"
!macroend

!macro un.RemoveFile NAME
  Delete "$INSTDIR\${NAME}"
!macroend
