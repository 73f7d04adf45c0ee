// What the Windows console layer decides about text, kept apart from its calls so that it is tested on
// every machine: how a line is cut into pieces a console takes, and how a system message is trimmed to
// stand inside a report. UTF-16, as the console and FormatMessageW take and give it.
#pragma once

#include <cstddef>
#include <string_view>

// Windows 7's console takes no more than a 64 KB heap's worth in one WriteConsoleW call and fails a longer
// one with ERROR_NOT_ENOUGH_MEMORY; a line holding one 32,000-character argument is longer.
constexpr std::size_t kLargestConsoleWrite = 8192;

// How much of `rest` (not empty) the next write takes: at most `largest` units, and never the first half
// of a surrogate pair without its second.
std::size_t ConsolePiece(std::u16string_view rest, std::size_t largest = kLargestConsoleWrite);

// `message` without the line end, blanks and full stop (Western or ideographic) a system message closes
// with, since the report goes on after it.
std::u16string_view TrimmedSystemMessage(std::u16string_view message);
