// Messages a JACK server loses at a load, for this program's JACK service
// and for a plain pair of JACK clients, sending the same TD-20 kit messages
// with the same pauses to the same stand-in module:
//
//   pelorian_jack_loss program|plain <messages> <delay ms>
//
// Runs on the server JACK_DEFAULT_SERVER names (scripts/jack-loss-side-by-side
// starts one without --sync and the load beside it). "program" sends through
// the send dialog over the JACK service, as Send All Kits does; "plain" sends
// from a client that only places each message at the frame its pause ends,
// one event per message, nothing checked, nothing written again. The module
// counts what arrived. One line of figures, then (for "program") what the
// window said at the end.

#include "midi/JackMidiService.h"
#include "midi/JackModule.h"
#include "BenchHost.h"
#include "SilentPrompts.h"
#include "midi/SendDialog.h"
#include "midi/core/SysexPacer.h"
#include "library/UserPrompts.h"
#include "support/SysexBuilder.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <vector>

namespace {

// Keeps every box the window shows.
struct KeptPrompts : SilentPrompts {
    QStringList shown;
    void showMessage(const QString& text) override { shown << text; }
};

// The first `count` messages of a stream of TD-20 kits, as the dialog sends
// them.
QByteArray kitMessages(int count)
{
    QByteArray dump;
    for (int k = 0; k < count / 20 + 1; ++k)
        dump += SysexBuilder::gen2Kit(SysexBuilder::bytes({0x00, 0x7A}), k % 50,
                                      SysexBuilder::gen2Image("Kit " + QByteArray::number(k), 2188));
    SysexPacer p(dump);
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += p.tick().message;
    return out;
}

// A sender that does what any JACK MIDI client does: each message at the
// frame its pause ends, counted from the frame the one before began.
class PlainSender {
public:
    PlainSender(const QList<QByteArray>& messages, int delay) : m_messages(messages), m_delay(delay)
    {
        m_client = jack_client_open("PlainSender", JackNoStartServer, nullptr);
        if (!m_client)
            return;
        m_out = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(m_client, &PlainSender::process, this);
        jack_set_xrun_callback(m_client, &PlainSender::xrun, this);
        jack_activate(m_client);
    }
    ~PlainSender()
    {
        if (m_client) {
            jack_deactivate(m_client);
            jack_client_close(m_client);
        }
    }
    bool open() const { return m_client && m_out; }
    bool connect(const QString& to)
    {
        return jack_connect(m_client, jack_port_name(m_out), to.toUtf8().constData()) == 0;
    }
    void start() { m_go = true; }
    bool done() const { return m_next.load() >= m_messages.size(); }
    quint64 xruns() const { return m_xruns.load(); }

private:
    jack_client_t* m_client = nullptr;
    jack_port_t* m_out = nullptr;
    const QList<QByteArray> m_messages;
    const int m_delay;
    std::atomic<bool> m_go{false};
    std::atomic<qsizetype> m_next{0};
    std::atomic<quint64> m_xruns{0};
    bool m_havePrevious = false;
    jack_nframes_t m_previousFrame = 0;

    static int xrun(void* self)
    {
        static_cast<PlainSender*>(self)->m_xruns.fetch_add(1);
        return 0;
    }
    static int process(jack_nframes_t frames, void* self)
    {
        auto* s = static_cast<PlainSender*>(self);
        void* buffer = jack_port_get_buffer(s->m_out, frames);
        jack_midi_clear_buffer(buffer);
        const qsizetype i = s->m_next.load();
        if (!s->m_go.load() || i >= s->m_messages.size())
            return 0;
        const jack_nframes_t first = jack_last_frame_time(s->m_client);
        jack_nframes_t offset = 0;
        if (s->m_havePrevious) {
            const qint64 pauseMs = SysexPacer::periodMs(s->m_delay, s->m_messages[i - 1].size());
            const qint64 pauseFrames = pauseMs * jack_get_sample_rate(s->m_client) / 1000;
            const qint64 due = qint64(int32_t(s->m_previousFrame + jack_nframes_t(pauseFrames) - first));
            if (due >= qint64(frames))
                return 0;
            offset = jack_nframes_t(std::max<qint64>(due, 0));
        }
        const QByteArray& m = s->m_messages[i];
        if (jack_midi_event_write(buffer, offset, reinterpret_cast<const jack_midi_data_t*>(m.constData()),
                                  size_t(m.size()))
            != 0)
            return 0;
        s->m_havePrevious = true;
        s->m_previousFrame = first + offset;
        s->m_next.store(i + 1);
        return 0;
    }
};

// Messages of `sent` missing from `arrived`, and those that came more often
// than sent (the kits repeat: each is expected as often as it was sent).
void countArrivals(const QList<QByteArray>& sent, const QList<QByteArray>& arrived, int& missing, int& repeated)
{
    QHash<QByteArray, int> seen, expected;
    for (const QByteArray& m : arrived)
        ++seen[m];
    for (const QByteArray& m : sent)
        ++expected[m];
    missing = repeated = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const int n = seen.value(it.key());
        if (n < it.value())
            missing += it.value() - n;
        else
            repeated += n - it.value();
    }
}

QList<QByteArray> arrivedAt(JackModule& module)
{
    QList<QByteArray> arrived;
    for (const JackModule::Arrival& a : module.arrivals())
        arrived << a.bytes;
    return arrived;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s program|plain <messages> <delay ms>\n", argv[0]);
        return 2;
    }
    const bool program = QByteArray(argv[1]) == "program";
    const int count = QByteArray(argv[2]).toInt();
    const int delay = QByteArray(argv[3]).toInt();
    QList<QByteArray> messages;
    {
        SysexPacer p(kitMessages(count));
        for (SysexPacer::Step s = p.tick(); s.action == SysexPacer::Action::Send; s = p.tick())
            messages << s.message;
    }
    JackModule module;
    QElapsedTimer clock;
    clock.start();
    int missing = 0, repeated = 0;
    if (program) {
        JackMidiService midi;
        KeptPrompts prompts;
        BenchHost host;
        host.delay = delay;
        SendDialog d(midi, prompts, host);
        QByteArray data;
        for (const QByteArray& m : messages)
            data += m;
        d.setSysexStream(data);
        for (int i = 0; i < d.MidiOutSelector->count(); ++i)
            if (d.MidiOutSelector->itemText(i) == module.inName())
                d.MidiOutSelector->setCurrentIndex(i);
        d.show();
        QEventLoop loop;
        QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
        d.SendButton->click();
        if (!d.hasClosed())
            loop.exec();
        const double seconds = double(clock.elapsed()) / 1000.0;
        QThread::msleep(300);
        countArrivals(messages, arrivedAt(module), missing, repeated);
        const std::shared_ptr<JackRealtime> rt = midi.realtime();
        std::printf("program: %lld sent, %d missing, %d repeated, %.1f s; written again %llu, cycles ended late "
                    "%llu, behind %llu, xruns %llu\n",
                    static_cast<long long>(messages.size()), missing, repeated, seconds,
                    rt ? static_cast<unsigned long long>(rt->writtenAgain.load()) : 0ULL,
                    rt ? static_cast<unsigned long long>(rt->cyclesLate.load()) : 0ULL,
                    rt ? static_cast<unsigned long long>(rt->cyclesMissed.load()) : 0ULL,
                    rt ? static_cast<unsigned long long>(rt->xruns.load()) : 0ULL);
        std::printf("program's window: \"%s\"", qPrintable(d.MidiSendStatusLabel->text()));
        for (const QString& box : prompts.shown)
            std::printf("; box: \"%s\"", qPrintable(QString(box).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::printf("\n");
    } else {
        PlainSender sender(messages, delay);
        if (!sender.open() || !sender.connect(module.inName())) {
            std::fprintf(stderr, "the plain sender cannot reach the JACK server\n");
            return 1;
        }
        QThread::msleep(100);
        sender.start();
        while (!sender.done())
            QThread::msleep(20);
        const double seconds = double(clock.elapsed()) / 1000.0;
        QThread::msleep(300);
        countArrivals(messages, arrivedAt(module), missing, repeated);
        std::printf("plain pair: %lld sent, %d missing, %d repeated, %.1f s; xruns %llu\n",
                    static_cast<long long>(messages.size()), missing, repeated, seconds,
                    static_cast<unsigned long long>(sender.xruns()));
    }
    return 0;
}
