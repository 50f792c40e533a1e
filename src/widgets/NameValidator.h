#pragma once
// The one validator of every field where a kit name or comment is typed: a
// name is bytes of printable ASCII. Letters with accents become their plain
// letters as they come in ("Café" Cafe); a character with no plain form is
// refused, and a short hint beside the field says so.

#include <QValidator>

class NameValidator : public QValidator {
    Q_OBJECT
public:
    // `parent` is normally the field itself: its maximum length is kept and
    // the hint shows under it.
    explicit NameValidator(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    // The hint for characters a name cannot hold.
    static QString hintFor(const QString& refused);

signals:
    // Characters were typed or pasted that a name cannot hold.
    void refused(const QString& characters) const;
};
