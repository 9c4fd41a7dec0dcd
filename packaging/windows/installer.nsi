; The Windows installer of the program, built by `make windows` with NSIS (makensis on
; Linux). It installs for the current person only, without administrator rights: the
; executable under %LOCALAPPDATA%\Programs\TovrelHunt, a Start-menu entry and a desktop
; shortcut, the .hunt file type under HKCU\Software\Classes, and an entry in "Apps &
; features" with the uninstaller. Nothing of the person's own is written or removed here:
; the settings folder (saved works, draft, preferences) under %APPDATA%\TovrelHunt, the
; browser profile under %LOCALAPPDATA%\TovrelHunt and the files in Documents stay, through
; a reinstall and an uninstall alike.
;
; Defines given by the build: EXE (the built TovrelHunt.exe), ICON (its .ico) and OUT (the
; installer to write).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define ID "TovrelHunt"
!define TITLE "dod ev ivadid"
!define VERSION "1.0.0"
!define PUBLISHER "טוברל"
!define PROGID "TovrelHunt.hunt"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${ID}"
; The named mutex that a running copy holds (src/host/running_mark.h).
!define RUNNING_MARK "Local\TovrelHunt.Running"

Name "${TITLE}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\${ID}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PUBLISHER}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1037 "ProductName" "${TITLE}"
VIAddVersionKey /LANG=1037 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1037 "FileDescription" "${TITLE}"
VIAddVersionKey /LANG=1037 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1037 "ProductVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1037 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${ID}.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; Modern UI's Hebrew lays every page out right to left by itself.
!insertmacro MUI_LANGUAGE "Hebrew"

; The executable cannot be replaced or removed while a copy runs, and the program ends by
; itself within a minute after its last window is closed. So the person is asked to close
; it and try again; a silent run gives up (exit code 2).
!macro WAIT_UNTIL_CLOSED
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p.r0'
    ${If} $0 P= 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION|MB_RIGHT|MB_RTLREADING \
      "התוכנה ${TITLE} עדיין פתוחה. סגרו את כל החלונות שלה ולחצו על $\"נסה שוב$\". אחרי שסוגרים את החלונות, התוכנה נסגרת לגמרי תוך דקה." \
      /SD IDCANCEL IDRETRY +2
    Abort
  ${Loop}
!macroend

Function .onInit
  SetShellVarContext current
  !insertmacro WAIT_UNTIL_CLOSED
FunctionEnd

Function un.onInit
  SetShellVarContext current
  !insertmacro WAIT_UNTIL_CLOSED
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "/oname=${ID}.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${TITLE}.lnk" "$INSTDIR\${ID}.exe" "" "$INSTDIR\${ID}.exe" 0
  CreateShortcut "$DESKTOP\${TITLE}.lnk" "$INSTDIR\${ID}.exe" "" "$INSTDIR\${ID}.exe" 0

  ; The file type: a .hunt file opens in the program, which is given its path.
  WriteRegStr HKCU "Software\Classes\.hunt" "" "${PROGID}"
  WriteRegStr HKCU "Software\Classes\.hunt\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "חיפוש ${TITLE}"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\${ID}.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\${ID}.exe" "%1"'

  ; "Apps & features".
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${ID}.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  ; Explorer shows the new type's icon and command without a new sign-in.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\${ID}.exe"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a file the person put there stays, and so does its folder.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${TITLE}.lnk"
  Delete "$DESKTOP\${TITLE}.lnk"

  ; The extension is left to another program that has taken it over since.
  ReadRegStr $0 HKCU "Software\Classes\.hunt" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKCU "Software\Classes\.hunt" ""
  ${EndIf}
  DeleteRegValue HKCU "Software\Classes\.hunt\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.hunt\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.hunt"
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
