; Setup program for Windows x64, built by tools/windows/build.sh, which passes:
;   VERSION   the program's version, x.y.z
;   DIST      the folder holding the program as it is installed
;   FILES     the folder with install-files.nsh and uninstall-files.nsh, the lists of DIST's
;             files, so that the uninstaller deletes exactly what was put there and nothing else
;   ICON      the program's .ico
;   SIZE_KB   the installed size, for "Programs and Features"
;   LICENSE   the licence text shown before installing
;   OUTFILE   the setup program to write
Unicode true
; A 64-bit setup program: the program itself is x64 only, and 64-bit Wine runs it as it is.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define APP_NAME "Dravina Files"
!define APP_EXE "dravina-files.exe"
!define PUBLISHER "Vindrasco"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DravinaFiles"
; The folders' "Open with" entry is the installing user's own, as on Linux the .desktop file's
; is; the program's settings (VB and VBA Program Settings) are the user's and are never touched.
!define FOLDER_VERB_KEY "Software\Classes\Directory\shell\DravinaFiles"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP_NAME}"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1040 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=1040 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1040 "FileDescription" "Installazione di ${APP_NAME}"
VIAddVersionKey /LANG=1040 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; No "run now" on the last page: the setup program runs as administrator, and so would the
; program it started.

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"

; One context for both: the shortcut goes to, and is removed from, the all-users Start menu.
Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

; An earlier version is uninstalled first, so that none of its files that this one no longer has
; is left behind, unknown to the new uninstaller. Run in place (_?=) so that it is waited for.
Function RemovePrevious
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCmp $0 "" done
  IfFileExists "$0\Uninstall.exe" 0 done
  DetailPrint "Rimozione della versione installata in $0"
  ExecWait '"$0\Uninstall.exe" /S _?=$0'
  Delete "$0\Uninstall.exe"
  RMDir "$0"
done:
FunctionEnd

Section "Dravina Files" SecMain
  SectionIn RO
  Call RemovePrevious
  SetOutPath "$INSTDIR"
  !include "${FILES}\install-files.nsh"
  File "/oname=dravina-files.ico" "${ICON}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\${APP_EXE}" "" "$INSTDIR\dravina-files.ico" 0

  WriteRegStr HKCU "${FOLDER_VERB_KEY}" "" "Apri con ${APP_NAME}"
  WriteRegStr HKCU "${FOLDER_VERB_KEY}" "Icon" "$INSTDIR\dravina-files.ico"
  WriteRegStr HKCU "${FOLDER_VERB_KEY}\command" "" '"$INSTDIR\${APP_EXE}" "%1"'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dravina-files.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; File by file and folder by folder, never RMDir /r: the folder chosen may hold the user's own
  ; files, and those stay, with the folder that holds them.
  !include "${FILES}\uninstall-files.nsh"
  Delete "$INSTDIR\dravina-files.ico"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  DeleteRegKey HKCU "${FOLDER_VERB_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
