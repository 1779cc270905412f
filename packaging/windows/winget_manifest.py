#!/usr/bin/env python3
"""Writes Tolvane's winget manifest (multi-file, schema 1.28.0: version, installer and
defaultLocale) for one built installer, and validates each file against winget's own schemas
(winget-schemas/ beside this file) with the jsonschema library. Exits 1, naming the file and the
fault, when one does not validate.

usage: winget_manifest.py VERSION INSTALLER INSTALLER_URL OUTPUT_FOLDER
"""
import hashlib
import json
import pathlib
import sys

import jsonschema
import yaml

MANIFEST_VERSION = "1.28.0"
IDENTIFIER = "Brimcote.Tolvane"
LOCALE = "en-US"
SCHEMAS = pathlib.Path(__file__).resolve().parent / "winget-schemas"


def manifests(version, installer_sha256, installer_url):
    """The three manifests, by manifest type (the schema file's middle name)."""
    common = {"PackageIdentifier": IDENTIFIER, "PackageVersion": version}
    return {
        "version": {
            **common,
            "DefaultLocale": LOCALE,
            "ManifestType": "version",
            "ManifestVersion": MANIFEST_VERSION,
        },
        "installer": {
            **common,
            "InstallerType": "nullsoft",
            "Scope": "machine",
            "InstallModes": ["interactive", "silent", "silentWithProgress"],
            # The installer removes the version before in place.
            "UpgradeBehavior": "install",
            # It asks for administrator rights itself (RequestExecutionLevel admin).
            "ElevationRequirement": "elevatesSelf",
            "MinimumOSVersion": "10.0.0.0",
            "AppsAndFeaturesEntries": [
                {"DisplayName": "Tolvane", "Publisher": "Brimcote", "DisplayVersion": version}
            ],
            "InstallationMetadata": {"DefaultInstallLocation": "%ProgramFiles%\\Tolvane"},
            "Installers": [
                {
                    "Architecture": "x64",
                    "InstallerUrl": installer_url,
                    "InstallerSha256": installer_sha256,
                }
            ],
            "ManifestType": "installer",
            "ManifestVersion": MANIFEST_VERSION,
        },
        "defaultLocale": {
            **common,
            "PackageLocale": LOCALE,
            "Publisher": "Brimcote",
            "PackageName": "Tolvane",
            "License": "Proprietary",
            "Copyright": "Copyright (C) Brimcote",
            "ShortDescription": "Sets up Windows machines: installs, checks and removes a list of "
            "programs through winget.",
            "Description": "Tolvane keeps a list of programs in categories, installs the ticked "
            "ones one after another through winget (silently, each result verified and logged), "
            "tells which are installed, removes programs through a layered uninstaller and "
            "searches the Microsoft Store and winget to add more. Its interface is Hebrew.",
            "Tags": ["installer", "setup", "winget", "hebrew"],
            "ManifestType": "defaultLocale",
            "ManifestVersion": MANIFEST_VERSION,
        },
    }


def file_name(kind):
    return {
        "version": f"{IDENTIFIER}.yaml",
        "installer": f"{IDENTIFIER}.installer.yaml",
        "defaultLocale": f"{IDENTIFIER}.locale.{LOCALE}.yaml",
    }[kind]


def schema_reference(kind):
    return f"https://aka.ms/winget-manifest.{kind.lower()}.{MANIFEST_VERSION}.schema.json"


def main(arguments):
    if len(arguments) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    version, installer, installer_url, output = arguments
    sha256 = hashlib.sha256(pathlib.Path(installer).read_bytes()).hexdigest().upper()
    output = pathlib.Path(output)
    output.mkdir(parents=True, exist_ok=True)
    failed = False
    for kind, manifest in manifests(version, sha256, installer_url).items():
        path = output / file_name(kind)
        text = (
            f"# yaml-language-server: $schema={schema_reference(kind)}\n"
            + yaml.safe_dump(manifest, sort_keys=False, allow_unicode=True, width=4096)
        )
        path.write_text(text, encoding="utf-8")
        # What winget reads is the file: validate what was written, read back.
        schema = json.loads((SCHEMAS / f"manifest.{kind}.{MANIFEST_VERSION}.json").read_text())
        validator = jsonschema.validators.validator_for(schema)(schema)
        errors = sorted(validator.iter_errors(yaml.safe_load(text)), key=lambda e: e.path)
        for error in errors:
            where = "/".join(str(p) for p in error.absolute_path) or "(top)"
            print(f"winget manifest: {path.name}: {where}: {error.message}", file=sys.stderr)
        failed |= bool(errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
