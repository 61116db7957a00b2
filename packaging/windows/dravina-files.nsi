; Setup program for Windows x64, built by tools/windows/build.sh, which passes:
;   VERSION   the program's version, x.y.z
;   DIST      the folder holding the program as it is installed
;   FILES     the folder with install-files.nsh and uninstall-files.nsh, the lists of DIST's
;             files, so that the uninstaller deletes exactly what was put there and nothing else
;   ICON      the program's .ico
;   SIZE_KB   the installed size, for "Programs and Features"
;   LICENSE   the licence text shown before installing
;   OUTFILE   the setup program to write
;
; It installs for all users of the computer (administrator rights; Program Files, the all-users
; Start menu, HKLM) or for the current user alone (no rights needed; %LOCALAPPDATA%\Programs, the
; user's Start menu, HKCU). A page asks which; silently, /ALLUSERS or /CURRENTUSER chooses, and
; without either an administrator installs for all users, anyone else for themselves.
Unicode true
; A 64-bit setup program: the program itself is x64 only, and 64-bit Wine runs it as it is.
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP_NAME "Dravina Files"
!define APP_EXE "dravina-files.exe"
!define PUBLISHER "Vindrasco"
; Each under HKLM or HKCU, as the mode is: one install's keys never touch the other's.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\DravinaFiles"
; The folders' "Open with" entry, on a folder and on the background of an open folder. The
; program's settings (VB and VBA Program Settings) are the user's and are never touched.
!define CLASSES_KEY "Software\Classes\Directory"
!define FOLDER_VERB_KEY "${CLASSES_KEY}\shell\DravinaFiles"
!define BACKGROUND_VERB_KEY "${CLASSES_KEY}\Background\shell\DravinaFiles"

; "Highest": an administrator is asked to elevate and may choose either mode; any other user runs
; the setup as they are, and it installs for them alone (the page is then not shown).
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP_NAME}"
; Installed again in a mode, the program goes where that mode's earlier install is.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_FUNCTION ModeChosen
!define MULTIUSER_INSTALLMODEPAGE_SHOWUSERNAME
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP "$(^NameDA) può essere installato per tutti gli utenti di questo computer, nella cartella dei programmi, oppure solo per l'utente attuale, nella sua cartella personale. $(^ClickNext)"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_ALLUSERS "Per tutti gli utenti"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_CURRENTUSER "Solo per l'utente attuale"
; The uninstaller finds its mode itself, from the folder it runs from (un.onInit), and the
; command-line options are read here (.onInit): MultiUser.nsh's own uninstaller part takes the
; mode from the user's rights or from whichever entry exists, wrong when both modes are installed
; side by side, and its options stop a silent setup at a message box when they are refused.
!define MULTIUSER_NOUNINSTALL
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
; No InstallDir: the mode sets the folder, and /D= alone overrides it.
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
; No "run now" on the last page: an administrator's setup program runs elevated, and so would the
; program it started.

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"

Var CommandLineDir

; Stops the setup or the uninstaller with a message, which a silent run does not wait on.
!macro StopWith TEXT
  MessageBox MB_OK|MB_ICONSTOP "${TEXT}" /SD IDOK
  SetErrorLevel 2
  Quit
!macroend

Function .onInit
  SetRegView 64
  StrCpy $CommandLineDir $INSTDIR
  ; The default mode: all users for an administrator, else the current user.
  !insertmacro MULTIUSER_INIT
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ALLUSERS" $1
  ${If} ${Errors}
    StrCpy $1 ""
  ${Else}
    StrCpy $1 "all"
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/CURRENTUSER" $2
  ${IfNot} ${Errors}
    ${If} $1 != ""
      !insertmacro StopWith "Si può scegliere /ALLUSERS oppure /CURRENTUSER, non entrambi."
    ${EndIf}
    StrCpy $1 "current"
  ${EndIf}
  ${If} $1 == "all"
    ${If} $MultiUser.Privileges != "Admin"
    ${AndIf} $MultiUser.Privileges != "Power"
      !insertmacro StopWith "Per installare $(^Name) per tutti gli utenti servono i diritti di amministratore."
    ${EndIf}
    Call MultiUser.InstallMode.AllUsers
  ${ElseIf} $1 == "current"
    Call MultiUser.InstallMode.CurrentUser
  ${EndIf}
FunctionEnd

; Called whenever the mode is set, which also sets the folder: a folder given with /D= stays.
Function ModeChosen
  ${If} $CommandLineDir != ""
    StrCpy $INSTDIR $CommandLineDir
  ${EndIf}
FunctionEnd

; The uninstaller's mode is the one whose uninstall entry names the folder it runs from. With
; no such entry (taken away by hand), a folder in the user's own profile was installed for them.
Function un.onInit
  SetRegView 64
  UserInfo::GetAccountType
  Pop $0
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $1 == $INSTDIR
    StrCpy $3 "all"
  ${ElseIf} $2 == $INSTDIR
    StrCpy $3 "current"
  ${Else}
    SetShellVarContext current
    StrLen $4 "$PROFILE\"
    StrCpy $5 "$INSTDIR" $4
    ${If} $5 == "$PROFILE\"
      StrCpy $3 "current"
    ${Else}
      StrCpy $3 "all"
    ${EndIf}
  ${EndIf}
  ${If} $3 == "all"
    ${If} $0 != "Admin"
    ${AndIf} $0 != "Power"
      !insertmacro StopWith "$(^Name) è installato per tutti gli utenti: per disinstallarlo servono i diritti di amministratore."
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; An earlier version installed in the same mode is uninstalled first, so that none of its files
; that this one no longer has is left behind, unknown to the new uninstaller. Run in place (_?=)
; so that it is waited for. SHCTX is HKLM for all users, HKCU for the current user.
Function RemovePrevious
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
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

  WriteRegStr SHCTX "${FOLDER_VERB_KEY}" "" "Apri con ${APP_NAME}"
  WriteRegStr SHCTX "${FOLDER_VERB_KEY}" "Icon" "$INSTDIR\dravina-files.ico"
  WriteRegStr SHCTX "${FOLDER_VERB_KEY}\command" "" '"$INSTDIR\${APP_EXE}" "%1"'
  ; On the background the folder is the one shown, which only %V names.
  WriteRegStr SHCTX "${BACKGROUND_VERB_KEY}" "" "Apri con ${APP_NAME}"
  WriteRegStr SHCTX "${BACKGROUND_VERB_KEY}" "Icon" "$INSTDIR\dravina-files.ico"
  WriteRegStr SHCTX "${BACKGROUND_VERB_KEY}\command" "" '"$INSTDIR\${APP_EXE}" "%V"'

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dravina-files.ico"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; File by file and folder by folder, never RMDir /r: the folder chosen may hold the user's own
  ; files, and those stay, with the folder that holds them.
  !include "${FILES}\uninstall-files.nsh"
  Delete "$INSTDIR\dravina-files.ico"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  ; A verb goes only while it runs this install's program: an earlier version installed for all
  ; users wrote its verbs under HKCU, where the current user's install writes them too.
  ReadRegStr $0 SHCTX "${FOLDER_VERB_KEY}\command" ""
  ${If} $0 == '"$INSTDIR\${APP_EXE}" "%1"'
    DeleteRegKey SHCTX "${FOLDER_VERB_KEY}"
  ${EndIf}
  ReadRegStr $0 SHCTX "${BACKGROUND_VERB_KEY}\command" ""
  ${If} $0 == '"$INSTDIR\${APP_EXE}" "%V"'
    DeleteRegKey SHCTX "${BACKGROUND_VERB_KEY}"
  ${EndIf}
  ; The keys above the verbs go too if the setup made them for its verbs alone (a user's
  ; Software\Classes usually has no Directory key): only when nothing else is in them.
  DeleteRegKey /ifempty SHCTX "${CLASSES_KEY}\Background\shell"
  DeleteRegKey /ifempty SHCTX "${CLASSES_KEY}\Background"
  DeleteRegKey /ifempty SHCTX "${CLASSES_KEY}\shell"
  DeleteRegKey /ifempty SHCTX "${CLASSES_KEY}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
