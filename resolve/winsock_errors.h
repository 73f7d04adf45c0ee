// Which of Winsock's errors after a failed gethostbyname or gethostbyaddr mean that memory ran out, as
// opposed to "no such host" or a name server's failure: a lookup that could not be finished for lack of
// memory must end the run, never read as an empty answer. Platform-free, with Winsock's documented
// values, so that it is tested on every machine; resolve/sockets_win32.cc asks it with WSAGetLastError.
#pragma once

// WSA_NOT_ENOUGH_MEMORY (8, ERROR_NOT_ENOUGH_MEMORY) and WSAENOBUFS (10055).
constexpr int kWsaNotEnoughMemory = 8;
constexpr int kWsaNoBufferSpace = 10055;

// WSATRY_AGAIN (11002): the resolver's temporary failure, worth asking again.
constexpr int kWsaTryAgain = 11002;

constexpr bool IsWinsockOutOfMemory(int error) {
  return error == kWsaNotEnoughMemory || error == kWsaNoBufferSpace;
}

constexpr bool IsWinsockTryAgain(int error) { return error == kWsaTryAgain; }
