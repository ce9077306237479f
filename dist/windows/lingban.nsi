; The Windows installer of 雲箋靈板 (lingban-setup.exe), made by dist/windows/make-packages.sh
; with Debian's makensis:
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DSTAGE=<folder> -DOUTFILE=<setup.exe> lingban.nsi
;
; STAGE holds what is installed: lingban.exe, README.txt, LICENSE.txt, THIRD-PARTY-NOTICES.txt
; and lingban.ico. The program goes under Program Files (which the program takes for an installed
; copy: it keeps the user's settings and configurations in %APPDATA%\lingban and the word files
; and printouts in Documents\雲箋靈板). The pages are in Traditional Chinese; /S installs and
; uninstalls without them. The uninstaller removes every file the installer wrote, the Start-menu
; entry and the Add/Remove Programs entry; the user's own files stay unless its page is ticked.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "lingban-setup.exe"
!endif

!define APP_NAME "雲箋靈板"
!define APP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\lingban"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\lingban"
InstallDirRegKey HKLM "${APP_KEY}" "InstallLocation"
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1028 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=1028 "FileDescription" "${APP_NAME} 安裝程式"
VIAddVersionKey /LANG=1028 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1028 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1028 "LegalCopyright" "MIT 授權"

!include "MUI2.nsh"

!define MUI_ICON "${STAGE}\lingban.ico"
!define MUI_UNICON "${STAGE}\lingban.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\lingban.exe"
!define MUI_FINISHPAGE_RUN_TEXT "開啟${APP_NAME}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "TradChinese"

Section "${APP_NAME}" SecProgram
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\lingban.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\THIRD-PARTY-NOTICES.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\lingban.exe" "" "$INSTDIR\lingban.exe" 0

  WriteRegStr HKLM "${APP_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKLM "${APP_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${APP_KEY}" "DisplayIcon" "$INSTDIR\lingban.exe"
  WriteRegStr HKLM "${APP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${APP_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${APP_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${APP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${APP_KEY}" "NoRepair" 1
SectionEnd

Section "un.${APP_NAME}" UnSecProgram
  SectionIn RO
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  Delete "$INSTDIR\lingban.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${APP_KEY}"
SectionEnd

; Off unless ticked (and so never in a silent uninstall): the user's own settings and saved
; configurations. Word files and printouts in Documents are never touched.
Section /o "un.刪除我的設定與配置" UnSecSettings
  SetShellVarContext current
  RMDir /r "$APPDATA\lingban"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecProgram} "移除程式、開始功能表的捷徑與「新增或移除程式」裡的項目。"
  !insertmacro MUI_DESCRIPTION_TEXT ${UnSecSettings} "一併刪除 %APPDATA%\lingban 裡的設定與儲存的配置。文件資料夾裡的詞庫與列印檔不會刪除。"
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
