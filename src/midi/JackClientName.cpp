// Opening a JACK client under a name whose ports are its own: see the header.
#include "midi/JackClientName.h"

namespace JackClientName {

QByteArray candidate(const QString& base, int attempt)
{
    const QByteArray name = base.toUtf8();
    return attempt <= 1 ? name : name + '-' + QByteArray::number(attempt);
}

bool portsAreOwn(jack_client_t* client, std::initializer_list<jack_port_t*> ports)
{
    for (jack_port_t* port : ports) {
        if (!port)
            continue;
        const char* full = jack_port_name(port);
        if (!full || jack_port_by_name(client, full) != port || !jack_port_is_mine(client, port))
            return false;
    }
    return true;
}

OwnClient open(const QString& base, const QString& outPort, const QString& inPort, jack_status_t* status)
{
    const QByteArray outName = outPort.toUtf8();
    const QByteArray inName = inPort.toUtf8();
    for (int attempt = 1; attempt <= kMaxNames; ++attempt) {
        OwnClient own;
        own.client = jack_client_open(candidate(base, attempt).constData(), JackNoStartServer, status);
        if (!own.client)
            return own;
        // The ports stay from here on: a client opened later under the same
        // name finds them taken, as they are looked up in the order they
        // were made.
        own.out = jack_port_register(own.client, outName.constData(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        own.in = jack_port_register(own.client, inName.constData(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        if (!own.out || !own.in) {
            jack_client_close(own.client);
            return {nullptr, nullptr, nullptr, QStringLiteral("the JACK client's ports could not be made")};
        }
        if (portsAreOwn(own.client, {own.out, own.in}))
            return own;
        // Not yet activated, the client takes no part in the graph: its
        // close only tells the server.
        jack_client_close(own.client);
    }
    return {nullptr, nullptr, nullptr,
            QStringLiteral("every client name up to %1 is taken by another program")
                .arg(QString::fromUtf8(candidate(base, kMaxNames)))};
}

} // namespace JackClientName
