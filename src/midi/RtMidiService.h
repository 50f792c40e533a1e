#pragma once
// The MIDI service through RtMidi on the system's own MIDI API: the ALSA
// sequencer on Linux, CoreMIDI on macOS. (JACK has a service of its own.)
// RtMidi throws when a system lacks the API instead of reporting it, so its
// objects are made inside try/catch; after that an error callback turns
// every report, warnings included, into an error code. A message leaves as
// it is handed over. Input arrives on RtMidi's thread and is copied and
// posted to the GUI thread.

#include "midi/MidiService.h"

#include <QList>
#include <QPair>

#include <array>
#include <atomic>
#include <memory>

typedef struct _snd_seq snd_seq_t;
class RtMidiIn;
class RtMidiOut;

class RtMidiService : public MidiService {
    Q_OBJECT
public:
    explicit RtMidiService(QObject* parent = nullptr);
    ~RtMidiService() override;

    // Whether the system's API can be reached now (on Linux: whether there
    // is an ALSA sequencer).
    static bool available();

    int ensureClient() override;
    QString errorText() const override;
    QStringList destinations() override;
    QStringList sources() override;
    int openOutput(const QString& name, int occurrence = 0) override;
    int send(const QByteArray& message, qint64 pauseMs = 0) override;
    int closeOutput() override;
    int openInput(const QString& name, int occurrence = 0) override;
    int closeInput() override;

    // Called by RtMidi; public for its C callbacks.
    void reportError(int type, const std::string& text);
    void deliver(const unsigned char* bytes, size_t size);

private:
    std::unique_ptr<RtMidiOut> m_out;
    std::unique_ptr<RtMidiIn> m_in;
    QString m_error;
    QString m_outName;
    bool m_reported = false;      // the error callback ran since it was last cleared
    QString m_reportedText;
    std::atomic<int> m_inputGeneration{0};
    // ALSA: our handle for asking the sequencer, and the output's
    // subscription (sender client, port, destination client, port).
    snd_seq_t* m_seq = nullptr;
    std::array<int, 4> m_subscription{-1, -1, -1, -1};

    int fail(int code, const QString& text);
    // Runs an RtMidi call with the error flag cleared; false when it reported
    // anything (or threw).
    template <typename F> bool guarded(F&& call);
    // The addresses subscribed to write to the ALSA port `name`.
    QList<QPair<int, int>> sendersTo(const QString& name);
    // Notes the subscription the output has just made to `name`.
    void watchSubscription(const QString& name, const QList<QPair<int, int>>& before);
    // One query per message: true unless the subscription is known gone.
    bool stillSubscribed();
    void closeSequencer();
};
