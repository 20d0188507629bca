#!/usr/bin/env python3
"""Checks that the built programs import nothing the oldest supported Windows lacks (Windows 7 with
no update: the README, the manifest and _WIN32_WINNT say the same), and that they import none of
the libraries they load at first use. Reads each program's import table with the mingw objdump of
its architecture.

    check_imports.py PROGRAM.exe...
"""

import re
import subprocess
import sys

# Functions that Windows 7 without its updates does not export, with the Windows that brought them.
NEWER_FUNCTIONS = {
    # kernel32: Windows 8
    "AddDllDirectory": "8 (or 7 with KB2533623)",
    "RemoveDllDirectory": "8 (or 7 with KB2533623)",
    "SetDefaultDllDirectories": "8 (or 7 with KB2533623)",
    "GetSystemTimePreciseAsFileTime": "8",
    "CreateFile2": "8",
    "CopyFile2": "8",
    "GetCurrentThreadStackLimits": "8",
    "GetOverlappedResultEx": "8",
    "CreateFileMappingFromApp": "8",
    "MapViewOfFileFromApp": "8",
    "PrefetchVirtualMemory": "8",
    "GetFirmwareType": "8",
    "InitializeSynchronizationBarrier": "8",
    "EnterSynchronizationBarrier": "8",
    "DeleteSynchronizationBarrier": "8",
    "WaitOnAddress": "8",
    "WakeByAddressSingle": "8",
    "WakeByAddressAll": "8",
    "LoadPackagedLibrary": "8",
    "GetCurrentPackageId": "8",
    "GetCurrentPackageFullName": "8",
    "GetPackageFamilyName": "8",
    "GetProcessMitigationPolicy": "8",
    "SetProcessMitigationPolicy": "8",
    "GetThreadInformation": "8",
    "SetThreadInformation": "8",
    "GetProcessInformation": "8",
    "SetProcessInformation": "8",
    # kernel32: Windows 8.1 and 10
    "DiscardVirtualMemory": "8.1",
    "OfferVirtualMemory": "8.1",
    "ReclaimVirtualMemory": "8.1",
    "SetThreadDescription": "10",
    "GetThreadDescription": "10",
    "QueryUnbiasedInterruptTimePrecise": "10",
    "VirtualAlloc2": "10",
    "MapViewOfFile3": "10",
    "GetSystemCpuSetInformation": "10",
    # user32: Windows 8 and later
    "GetPointerType": "8",
    "GetPointerInfo": "8",
    "EnableMouseInPointer": "8",
    "GetDisplayAutoRotationPreferences": "8",
    "SetDisplayAutoRotationPreferences": "8",
    "IsImmersiveProcess": "8",
    "LogicalToPhysicalPointForPerMonitorDPI": "8.1",
    "PhysicalToLogicalPointForPerMonitorDPI": "8.1",
    "GetDpiForWindow": "10",
    "GetDpiForSystem": "10",
    "GetSystemMetricsForDpi": "10",
    "SystemParametersInfoForDpi": "10",
    "AdjustWindowRectExForDpi": "10",
    "EnableNonClientDpiScaling": "10",
    "SetProcessDpiAwarenessContext": "10",
    "SetThreadDpiAwarenessContext": "10",
    "GetThreadDpiAwarenessContext": "10",
    "GetWindowDpiAwarenessContext": "10",
    "AreDpiAwarenessContextsEqual": "10",
    "GetAwarenessFromDpiAwarenessContext": "10",
    "GetDpiFromDpiAwarenessContext": "10",
}

# Libraries that Windows 7 does not have without updates: the shell's scaling library, the COM base
# split out of ole32, the universal C runtime, and the API sets the later loaders resolve.
NEWER_LIBRARIES = re.compile(r"^(shcore|combase|ucrtbase|vcruntime\d+|api-ms-win-.*|ext-ms-win-.*)"
                             r"\.dll$", re.IGNORECASE)

# Libraries that the road to Quake does not need: the program loads them at their first call, so a
# double-clicked server file does not wait for them.
LOADED_AT_FIRST_USE = {"comctl32.dll", "advapi32.dll", "comdlg32.dll", "shell32.dll", "ole32.dll",
                       "urlmon.dll"}

OBJDUMP = {"pei-i386": "i686-w64-mingw32-objdump", "pei-x86-64": "x86_64-w64-mingw32-objdump"}


def file_format(path):
    """The PE flavour, from the generic objdump's answer or either mingw one."""
    out = subprocess.run([OBJDUMP["pei-x86-64"], "-f", path], capture_output=True, text=True,
                         check=True).stdout
    found = re.search(r"file format (\S+)", out)
    if not found or found.group(1) not in OBJDUMP:
        raise SystemExit("%s: not a Windows program objdump knows (%s)" % (path, out.strip()))
    return found.group(1)


def imports(path):
    """{library: [function, ...]} of the program's import table."""
    out = subprocess.run([OBJDUMP[file_format(path)], "-p", path], capture_output=True, text=True,
                         check=True).stdout
    table = {}
    library = None
    for line in out.splitlines():
        named = re.match(r"\s*DLL Name: (\S+)", line)
        if named:
            library = named.group(1)
            table[library] = []
            continue
        member = re.match(r"\s+[0-9a-fA-F]+\s+\d+\s+(\S+)\s*$", line)
        if library and member:
            table[library].append(member.group(1))
        elif not line.strip():
            library = None
    return table


def problems(path):
    table = imports(path)
    found = []
    kernel = [functions for name, functions in table.items() if name.lower() == "kernel32.dll"]
    if not kernel or "CreateProcessW" not in kernel[0]:
        found.append("the import table was not read: no kernel32.dll CreateProcessW")
    for library, functions in sorted(table.items()):
        if library.lower() in LOADED_AT_FIRST_USE:
            found.append("imports %s at load; it is loaded at its first use" % library)
        if NEWER_LIBRARIES.match(library):
            found.append("imports %s, which Windows 7 does not have" % library)
        for function in functions:
            if function in NEWER_FUNCTIONS:
                found.append("imports %s!%s, Windows %s and later"
                             % (library, function, NEWER_FUNCTIONS[function]))
    return found


def main(paths):
    failed = False
    for path in paths:
        for problem in problems(path):
            print("%s: %s" % (path, problem))
            failed = True
    if not failed:
        print("imports within Windows 7: %s" % ", ".join(paths))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
