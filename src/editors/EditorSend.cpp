/*
 * Turns a kit into SysEx bytes and passes them, with a label, to the send dialog. sendKit first
 * commits open grid edits, then renders the kit with kitMessages, and asks refusal about the
 * number before it hands anything over. No state is kept between calls.
 */
#include "editors/EditorSend.h"

#include "editors/ParameterGridView.h"
#include "sysex/SysexCodec.h"
#include "library/UserPrompts.h"
#include "widgets/ShellDialogs.h"

namespace EditorSend {

QByteArray kitMessages(const EditorContext& context, drumKit& kit, qint64 kitNumber)
{
    QByteArray out;
    const quint8 base = static_cast<quint8>(context.kitBaseAddress & 0x7F);
    for (const SysexBlock& block : kit.toSysexBlocks()) {
        for (const QByteArray& m : Sysex::kitMessages(context.moduleID, base, kitNumber, block.data, block.part))
            out += m;
    }
    return out;
}

QString refusal(const EditorContext& context, qint64 kitNumber)
{
    // The second address byte is the kit number less one and must stay a
    // 7-bit data byte the module knows as one of its kits.
    const qint64 last = qMin<qint64>(context.maxKitCount, 128);
    // With a maxKitCount of 200 the limit is 128, so 129 is refused; 0 is refused for every model.
    if (kitNumber >= 1 && kitNumber <= last)
        return QString();
    return QStringLiteral("Kit ") + QString::number(kitNumber) + QStringLiteral(" cannot be sent: the ")
        + context.modelName + QStringLiteral(" has kits 1 to ") + QString::number(last) + QStringLiteral(".");
}

void sendKit(const EditorContext& context, drumKit& kit, qint64 kitNumber, QWidget* within)
{
    // Has to come before rendering, or a value still being typed would be missing from the bytes.
    ParameterGridView::commitOpenEdits(within);
    const QByteArray bytes = kitMessages(context, kit, kitNumber);
    if (bytes.isEmpty())
        return;
    // A kit without data has already returned by now, without a message, whatever its number.
    const QString why = refusal(context, kitNumber);
    if (!why.isEmpty()) {
        if (context.prompts)
            context.prompts->showMessage(why);
        return;
    }
    if (context.dialogs)
        context.dialogs->sendKits(QString::number(kitNumber) + QStringLiteral(" - ") + kit.getName(), bytes,
                                  {{kitNumber, kit.getName().trimmed(), 0, bytes.size()}}, within);
}

} // namespace EditorSend
