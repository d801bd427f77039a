#pragma once
// Socket errors under their Winsock numbers and names. The WiFi failure texts name a
// socket error that way ("10054", "WSAECONNRESET"); here the errors come from POSIX
// sockets (errno) and are translated.

struct WinsockError {
    int m_nCode = 0;                 // the Winsock number; the errno itself when none matches
    const char *m_pszName = nullptr; // "WSAECONNRESET"; nullptr when none matches
};

// The Winsock error that stands for a POSIX socket error (an errno value).
WinsockError WinsockErrorOf(int posixError);
