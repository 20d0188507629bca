"""The loader of the system libraries that commands load at their first use, under Wine with a
stand-in for LoadLibraryExA: where the search flags are refused as an older Windows refuses them,
the library still comes from the system directory, by its full path."""

import json
import subprocess

from harness import Case, helper_exe, log_file, wine_env

SEARCH_SYSTEM32 = 0x800
ALTERED_SEARCH_PATH = 0x8
INVALID_PARAMETER = 87
MOD_NOT_FOUND = 126


def load(library, refusal):
    with log_file("system_library_check.log") as err:
        done = subprocess.run(["wine", helper_exe("system_library_check.exe"), library,
                               str(refusal)], env=wine_env(), stdout=subprocess.PIPE,
                              stderr=err, stdin=subprocess.DEVNULL, timeout=60, check=True)
    return json.loads(done.stdout.decode("ascii").strip().splitlines()[-1])


class SystemLibraries(Case):
    def test_a_refused_search_falls_back_to_the_full_path_in_the_system_directory(self):
        # refusal, whether a second load by full path is asked for
        cases = [
            (0, False),
            (INVALID_PARAMETER, True),
            (MOD_NOT_FOUND, False),
        ]
        for library in ("comdlg32.dll", "shell32.dll", "ole32.dll"):
            for refusal, by_path in cases:
                with self.subTest(library=library, refusal=refusal):
                    seen = load(library, refusal)
                    system = seen["system"]
                    expected = [{"name": library, "flags": SEARCH_SYSTEM32}]
                    if by_path:
                        expected.append({"name": system + "\\" + library,
                                         "flags": ALTERED_SEARCH_PATH})
                    self.assertEqual(seen["calls"], expected)
                    if refusal == MOD_NOT_FOUND:
                        self.assertEqual(seen["loaded"], "")
                    else:
                        self.assertEqual(seen["loaded"].lower(),
                                         (system + "\\" + library).lower())
