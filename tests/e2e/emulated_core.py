"""Where an arm64 program run under qemu-user died, read from the core qemu-user writes (qemu_NAME_*.core
in the working folder, where core dumps are allowed): the signal, and the crashing thread's pc and
return address, each as a file and an offset that `aarch64-linux-gnu-addr2line -f -e FILE OFFSET` turns
into a function. A crash seen once in hundreds of runs is gone with the machine it ran on; this keeps
what it said.

qemu-user's cores hold no list of mapped files, and none of the read-only segments: a code address is
placed by the size of the mapping that holds it, matched against the executable segments of the program
and of the libraries under the emulator's root (-L)."""

import glob
import os
import struct

PT_LOAD, PT_NOTE = 1, 4
NT_PRSTATUS, NT_AUXV = 1, 6
AT_PHDR, AT_BASE = 3, 7
EM_AARCH64 = 183
# elf_prstatus on arm64: the signal (pr_cursig) at 12, the registers x0-x30, sp, pc from 112.
CURSIG_AT, REGISTERS_AT = 12, 112


def _loads(data):
    """The PT_LOAD and PT_NOTE headers of an ELF64 file: (type, flags, offset, address, file size, memory
    size)."""
    (start,) = struct.unpack_from("<Q", data, 32)
    size, count = struct.unpack_from("<HH", data, 54)
    headers = []
    for i in range(count):
        kind, flags, offset, address, _, file_size, memory_size, _ = struct.unpack_from(
            "<IIQQQQQQ", data, start + i * size)
        headers.append((kind, flags, offset, address, file_size, memory_size))
    return headers


def _notes(data, headers):
    for kind, _, offset, _, file_size, _ in headers:
        if kind != PT_NOTE:
            continue
        at, end = offset, offset + file_size
        while at + 12 <= end:
            name_size, description_size, note = struct.unpack_from("<III", data, at)
            description = at + 12 + (name_size + 3) // 4 * 4
            yield note, data[description:description + description_size]
            at = description + (description_size + 3) // 4 * 4


def _executable_segment(path):
    """The page-rounded size and file offset of the executable segment of the ELF file at `path`."""
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError:
        return None
    if data[:4] != b"\x7fELF" or data[4] != 2:
        return None
    for kind, flags, offset, address, _, memory_size in _loads(data):
        if kind == PT_LOAD and flags & 1:
            page = address & ~0xFFF
            return (address + memory_size - page + 0xFFF) & ~0xFFF, page
    return None


def describe(core_path, program, emulator_root):
    """Lines saying where the program died, from the core at `core_path`."""
    with open(core_path, "rb") as file:
        data = file.read()
    if data[:4] != b"\x7fELF" or struct.unpack_from("<H", data, 18)[0] != EM_AARCH64:
        return [f"{core_path}: not an arm64 core"]
    headers = _loads(data)
    lines, registers, auxv = [], None, {}
    for note, description in _notes(data, headers):
        if note == NT_PRSTATUS and registers is None:  # the crashing thread's comes first
            (signal,) = struct.unpack_from("<h", description, CURSIG_AT)
            registers = struct.unpack_from("<34Q", description, REGISTERS_AT)
            lines.append(f"signal {signal}")
        elif note == NT_AUXV:
            for i in range(0, len(description) - 15, 16):
                key, value = struct.unpack_from("<QQ", description, i)
                auxv[key] = value
    if registers is None:
        return lines + ["no thread's registers in the core"]
    libraries = sorted({os.path.realpath(path) for path in glob.glob(os.path.join(emulator_root, "lib", "*.so*"))})
    segments = {}
    for path in libraries:
        found = _executable_segment(path)
        if found:
            segments.setdefault(found[0], []).append((path, found[1]))
    program_base = (auxv.get(AT_PHDR, 0) - 64) & ~0xFFF
    program_segment = _executable_segment(program)

    def place(address):
        for kind, _, _, start, _, memory_size in headers:
            if kind == PT_LOAD and start <= address < start + memory_size:
                if program_segment and start == program_base + program_segment[1]:
                    candidates = [(program, program_segment[1])]
                else:
                    candidates = segments.get(memory_size, [])
                named = " or ".join(f"{path} +{address - start + offset:#x}" for path, offset in candidates)
                return f"{address:#x}: {named or 'no file of that size'} (mapping {start:#x}, {memory_size:#x} bytes)"
        return f"{address:#x}: in no mapping"

    lines.append(f"pc {place(registers[32])}")
    lines.append(f"return address {place(registers[30])}")
    lines.append(f"sp {registers[31]:#x}; program loaded at {program_base:#x}, loader at {auxv.get(AT_BASE, 0):#x}")
    return lines
