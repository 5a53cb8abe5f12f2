#!/usr/bin/env bash
# The shipped program imports only known DLLs (and comctl32, which its
# manifest binds): a library that is not one would be looked for beside the
# executable first, where anybody may have put a file of that name.
set -euo pipefail
imports=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort)
echo "$imports"
allowed="ADVAPI32.DLL COMCTL32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL SHELL32.DLL USER32.DLL"
for dll in $imports; do
  case " $allowed " in
    *" $dll "*) ;;
    *) echo "imports $dll, which is not a known DLL"; exit 1 ;;
  esac
done
# Windows 7 SP1, the oldest system the manifest names, lacks these without
# updates or versions after it: the program takes them at run time, never by
# import, or it would not start there.
functions=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*[0-9a-f]\+\s\+[0-9]\+\s\+\([A-Za-z_][A-Za-z0-9_]*\)$/\1/p')
for f in SetDefaultDllDirectories AddDllDirectory RemoveDllDirectory AdjustWindowRectExForDpi \
  GetDpiForWindow GetDpiForSystem GetSystemMetricsForDpi SetThreadDpiAwarenessContext \
  EnableNonClientDpiScaling SystemParametersInfoForDpi GetDpiForMonitor RtlGetVersion; do
  if echo "$functions" | grep -qx "$f"; then
    echo "imports $f, which Windows 7 SP1 lacks"; exit 1
  fi
done
# Every import against the reviewed list of what Windows 7 SP1 has: a new
# import fails here until it is checked and added.
list="$(dirname "$0")/windows7-imports.txt"
unknown=$(x86_64-w64-mingw32-objdump -p "$1" |
  awk '/DLL Name:/ { dll = toupper($3); next } dll != "" && /^\t[0-9a-f]+\t/ { print dll "!" $3 }' |
  sort -u | comm -23 - <(grep -v '^#' "$list" | sort -u))
if [ -n "$unknown" ]; then
  echo "imports not reviewed as present in Windows 7 SP1 ($list):"
  echo "$unknown"
  exit 1
fi
echo "every import is in Windows 7 SP1"
