; The Windows installer, made by scripts/windows.sh with Debian's NSIS:
;   makensis -DOUTFILE=... -DVERSION=... -DICON=... -DSIZE_KB=...
;            -DINSTALL_LIST=... -DUNINSTALL_LIST=... quorel.nsi
; The two lists, written by the script from the game as `cmake --install`
; lays it out, name every file the installer puts down and the uninstaller
; takes away again, and nothing else: the player's scores in
; %APPDATA%\Quorel stay, and so does anything the player put beside the game.

Unicode true
; A 64-bit installer for a 64-bit game. It also runs where only 64-bit
; programs run (a 64-bit Wine), which the default 32-bit one does not.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define APP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorel"

Name "Quorel"
Caption "Quorel ${VERSION} Setup"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\Quorel"
RequestExecutionLevel admin
BrandingText "Quorel ${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Quorel"
  !include "${INSTALL_LIST}"
  ; The mark that tells the game it is installed, so that it keeps the
  ; player's files in %APPDATA%\Quorel (a copy from the zip keeps them
  ; beside itself).
  SetOutPath "$INSTDIR"
  FileOpen $0 "$INSTDIR\Quorel.installed" w
  FileWrite $0 "This copy of Quorel was installed by its setup program.$\r$\n"
  FileWrite $0 "It keeps the player's scores and options in %APPDATA%\Quorel.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quorel.lnk" "$INSTDIR\quorel.exe"
  ; Listed among the installed programs, where Windows offers to remove it.
  WriteRegStr HKLM "${APP_KEY}" "DisplayName" "Quorel"
  WriteRegStr HKLM "${APP_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${APP_KEY}" "DisplayIcon" "$INSTDIR\quorel.exe"
  WriteRegStr HKLM "${APP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${APP_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${APP_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${APP_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${APP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${APP_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\Quorel.installed"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only when empty: whatever the player put there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quorel.lnk"
  DeleteRegKey HKLM "${APP_KEY}"
SectionEnd
