#!/usr/bin/env python3
"""winget_manifest.py (given as the first argument): the manifest it writes describes the installer
it is given and validates against winget's schemas; a manifest that does not validate fails the
run and names the field."""
import hashlib
import pathlib
import subprocess
import sys
import tempfile
import unittest

import yaml

SCRIPT = None
URL = "https://downloads.example.org/v1.2.3.4/Tolvane-1.2.3.4-setup.exe"


def run(version, installer, url, output):
    return subprocess.run(
        [sys.executable, SCRIPT, version, str(installer), url, str(output)],
        capture_output=True, text=True, timeout=30)


class WingetManifest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.installer = self.folder / "setup.exe"
        self.installer.write_bytes(b"MZ\x90\x00 not really an installer")
        self.output = self.folder / "winget"

    def test_describes_the_installer(self):
        result = run("1.2.3.4", self.installer, URL, self.output)
        self.assertEqual(result.returncode, 0, result.stderr)
        files = {p.name: yaml.safe_load(p.read_text(encoding="utf-8"))
                 for p in self.output.iterdir()}
        self.assertEqual(sorted(files), ["Brimcote.Tolvane.installer.yaml",
                                         "Brimcote.Tolvane.locale.en-US.yaml",
                                         "Brimcote.Tolvane.yaml"])
        for name, manifest in files.items():
            self.assertEqual(manifest["PackageIdentifier"], "Brimcote.Tolvane", name)
            self.assertEqual(manifest["PackageVersion"], "1.2.3.4", name)
            self.assertEqual(manifest["ManifestVersion"], "1.28.0", name)
        installer = files["Brimcote.Tolvane.installer.yaml"]
        self.assertEqual((installer["InstallerType"], installer["Scope"]), ("nullsoft", "machine"))
        [entry] = installer["Installers"]
        self.assertEqual(entry["InstallerUrl"], URL)
        self.assertEqual(entry["InstallerSha256"].lower(),
                         hashlib.sha256(self.installer.read_bytes()).hexdigest())
        self.assertEqual(installer["AppsAndFeaturesEntries"][0]["DisplayVersion"], "1.2.3.4")

    def test_invalid_manifest_fails_naming_the_field(self):
        cases = [
            ("1.2.3.4", "ftp://downloads.example.org/setup.exe",
             "Brimcote.Tolvane.installer.yaml: Installers/0/InstallerUrl"),
            ("1.2.3.4" + "9" * 128, URL, "Brimcote.Tolvane.yaml: PackageVersion"),
        ]
        for version, url, expected in cases:
            with self.subTest(expected):
                result = run(version, self.installer, url, self.output)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(expected, result.stderr)


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
