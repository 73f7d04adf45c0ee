"""Writes a zip whose bytes depend on its entries alone: one time for every entry, fixed permissions, the
order given, no extra fields (the access times and owners other zip writers store differ from build to
build).

    python3 zip.py OUTPUT EPOCH FOLDER ENTRY...    ENTRY is a path below FOLDER and the name in the zip
"""

import sys
import time
import zipfile

output, epoch, folder, *entries = sys.argv[1:]
# A zip holds local times from 1980 on, in two-second steps.
date_time = max(time.gmtime(int(epoch))[:6], (1980, 1, 1, 0, 0, 0))
with zipfile.ZipFile(output, "w") as archive:
    for entry in entries:
        info = zipfile.ZipInfo(entry, date_time=date_time)
        info.create_system = 3  # Unix, so that the permissions below are read
        info.external_attr = 0o644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(f"{folder}/{entry}", "rb") as source:
            archive.writestr(info, source.read(), compresslevel=9)
