#pragma once
// A JACK client whose ports are its own, whatever the server does with a
// name that is taken.
//
// jackd renames a second client that asks for a name in use ("Pelorian-01").
// PipeWire's JACK library does not: two clients may both be "Pelorian", and
// then a port's full name ("Pelorian:Pelorian Output Port") is looked up as
// the other client's port, the one made first. Everything the service does by
// name (connecting, checking a connection, listing its own ports) would then
// act on the other program's port. So the client's two ports are made right
// after it opens and their full names are looked up: where one leads to a
// port that is not this client's, the client is closed and opened again as
// "Pelorian-2", "Pelorian-3", ... for the rest of the run.
//
// Run by whichever thread opens the client: it waits on the server as
// jack_client_open does, and touches nothing but the client it opens.

#include <jack/jack.h>

#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace JackClientName {

// How many names are tried: `base`, then "base-2" up to "base-<kMaxNames>".
constexpr int kMaxNames = 16;

// The name tried at `attempt` (1 for the first): `base`, then "base-2", ...
QByteArray candidate(const QString& base, int attempt);

// Whether the full name of each of `ports` leads back to that very port of
// `client` (null entries are passed over).
bool portsAreOwn(jack_client_t* client, std::initializer_list<jack_port_t*> ports);

struct OwnClient {
    jack_client_t* client = nullptr;   // not yet activated
    jack_port_t* out = nullptr;        // MIDI output named `outPort`
    jack_port_t* in = nullptr;         // MIDI input named `inPort`
    // Why there is no client, when the server took one but the ports could
    // not be made its own; empty when the server refused (see `status`).
    QString why;
};

// Opens a client under the first name whose ports are its own, with a MIDI
// output `outPort` and a MIDI input `inPort`. `status` is the server's
// answer to the last opening tried.
OwnClient open(const QString& base, const QString& outPort, const QString& inPort, jack_status_t* status);

} // namespace JackClientName
