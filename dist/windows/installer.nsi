; The installer of Vyaznoslov for 64-bit Windows. dist/windows/package.sh passes VERSION, SOURCE
; (the folder of the program's files) and OUTFILE.
; A 64-bit installer for a 64-bit program (it also runs where only 64-bit Windows programs run).
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Vyaznoslov 2.0"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vyaznoslov_v2.0"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Vyaznoslov"
  SetOutPath "$INSTDIR"
  File "${SOURCE}\vyaznoslov.exe"
  File "${SOURCE}\vzn.exe"
  File "${SOURCE}\*.dll"
  File "${SOURCE}\charrus.vzn"
  File "${SOURCE}\chareng.vzn"
  File "${SOURCE}\charroot.vzn"
  SetOutPath "$INSTDIR\platforms"
  File "${SOURCE}\platforms\*.dll"
  SetOutPath "$INSTDIR\imageformats"
  File "${SOURCE}\imageformats\*.dll"
  SetOutPath "$INSTDIR\styles"
  File "${SOURCE}\styles\*.dll"
  SetOutPath "$INSTDIR\translations"
  File "${SOURCE}\translations\*.qm"

  ; The program opens its dictionaries from its working folder: the shortcut starts it in the
  ; install folder (CreateShortCut takes the current output folder as the working folder).
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\vyaznoslov.exe"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there, file by file; the user's settings
; (HKEY_CURRENT_USER\SOFTWARE\Vyaznoslov_v2.0) stay for a later install.
Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$INSTDIR\platforms\*.dll"
  RMDir "$INSTDIR\platforms"
  Delete "$INSTDIR\imageformats\*.dll"
  RMDir "$INSTDIR\imageformats"
  Delete "$INSTDIR\styles\*.dll"
  RMDir "$INSTDIR\styles"
  Delete "$INSTDIR\translations\*.qm"
  RMDir "$INSTDIR\translations"
  Delete "$INSTDIR\vyaznoslov.exe"
  Delete "$INSTDIR\vzn.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\charrus.vzn"
  Delete "$INSTDIR\chareng.vzn"
  Delete "$INSTDIR\charroot.vzn"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
