#!/usr/bin/env python3
"""What `make dist` leaves in build/dist holds the program folders `make build` left beside it,
byte for byte: the setup (unpacked with 7-Zip, which reads NSIS installers) the 32-bit folder, the
64-bit setup the 64-bit one, and the portable zip the 32-bit folder under "Tarnel/". Each setup is
built for its processor.

    check_dist.py DIST_DIR
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

# Set from the command line; the end-to-end setup cases import folder_files alone.
DIST = None
BUILD = None

I386 = 0x14C
AMD64 = 0x8664


def folder_files(folder):
    """{relative path: bytes} of every file below a folder."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return files


def pe_machine(path):
    with open(path, "rb") as f:
        data = f.read(4096)
    (offset,) = struct.unpack_from("<I", data, 0x3C)
    assert data[offset:offset + 4] == b"PE\0\0", path
    return struct.unpack_from("<H", data, offset + 4)[0]


def unpacked_setup(setup):
    """The files the setup installs, by name, as 7-Zip unpacks them (its own plug-ins and the
    uninstaller, which the setup writes itself, left out). The setup writes each file into a
    folder it makes for the run and renames it into the install folder: 7-Zip names that folder
    after the variable that holds it."""
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["7z", "x", "-y", "-o" + out, setup], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        files = {}
        for path, data in folder_files(out).items():
            name = os.path.basename(path)
            if path.startswith("$PLUGINSDIR") or name == "uninstall.exe":
                continue
            assert name not in files, "%s packed twice" % name
            files[name] = data
        return files


class Distribution(unittest.TestCase):
    maxDiff = None

    def check_setup(self, setup, folder, machine):
        path = os.path.join(DIST, setup)
        self.assertEqual(pe_machine(path), machine)
        expected = folder_files(os.path.join(BUILD, folder))
        self.assertIn("tarnel.exe", expected)
        self.assertEqual(pe_machine(os.path.join(BUILD, folder, "tarnel.exe")), machine)
        unpacked = unpacked_setup(path)
        self.assertEqual(sorted(unpacked), sorted(expected))
        for name, data in expected.items():
            self.assertEqual(unpacked[name], data, name)

    def test_the_setup_installs_the_32_bit_folder(self):
        self.check_setup("tarnel-setup.exe", "windows-x86", I386)

    def test_the_64_bit_setup_installs_the_64_bit_folder(self):
        self.check_setup("tarnel-setup-x64.exe", "windows-x64", AMD64)

    def test_the_portable_zip_is_the_32_bit_folder(self):
        expected = folder_files(os.path.join(BUILD, "windows-x86"))
        with zipfile.ZipFile(os.path.join(DIST, "tarnel-portable.zip")) as z:
            files = {info.filename: z.read(info) for info in z.infolist() if not info.is_dir()}
        self.assertEqual(sorted(files), sorted("Tarnel/" + name for name in expected))
        for name, data in expected.items():
            self.assertEqual(files["Tarnel/" + name], data, name)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    DIST = os.path.abspath(sys.argv.pop(1))
    BUILD = os.path.dirname(DIST)
    unittest.main(verbosity=2)
