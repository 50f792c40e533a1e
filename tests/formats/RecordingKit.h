#pragma once
// A kit that records what a reader hands to addSysex, for reader tests that
// must not depend on a model's decoding. Packet 0 names the kit from its
// bytes before the closing F7h (up to 8 characters, trailing blanks cut);
// a TD-3 kit's packet 1 of at least 16 bytes plus F7h renames it, as the
// extension packet carrying a name does.

#include "kits/drumKit.h"

#include <QList>
#include <QPair>
#include <memory>

class RecordingKit : public drumKit {
public:
    explicit RecordingKit(QString module = QString(), int records = 12) : module(std::move(module))
    {
        sizeInstruments(records);
    }

    QString module;
    QList<QPair<qint64, QByteArray>> packets;

    void addSysex(qint64 part, const QByteArray& data) override
    {
        packets << qMakePair(part, data);
        if (part == 0) {
            kitCommon = data;
            name = QString::fromLatin1(data.left(qMin<qsizetype>(8, data.size() - 1))).trimmed();
        } else if (part == 1 && module.compare(QLatin1String("TD-3"), Qt::CaseInsensitive) == 0 && data.size() > 16) {
            name = QString::fromLatin1(data.left(16)).trimmed();
        }
    }
    DrumKitPtr emptyKit() const override { return std::make_shared<RecordingKit>(module); }
};

// A factory that remembers every kit it made, in order.
struct RecordingFactory {
    QList<std::shared_ptr<RecordingKit>> made;
    QStringList modules;

    DrumKitPtr operator()(const QString& module)
    {
        modules << module;
        auto kit = std::make_shared<RecordingKit>(module);
        made << kit;
        return kit;
    }
};
