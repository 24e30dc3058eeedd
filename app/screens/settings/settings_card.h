#pragma once

#include <card.h>
#include <style.h>

#include <QColor>
#include <QCoroTask>

#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A card of the settings screen: a title row of an icon and a bold title in the card's colour,
// and below it a body that the card fills, and fills again when what it shows changes.
class SettingsCard : public Card
{
    Q_OBJECT

public:
    // Runs work that the card starts and nobody awaits, reporting what it lets through; the
    // screen holding the card provides it.
    using Runner = std::function<void(QCoro::Task<>, const char *what)>;

    SettingsCard(char16_t glyph, QRgb colour, const QString &title, QWidget *parent = nullptr);

    QString sectionTitle() const;
    QColor sectionColour() const { return _colour; }

protected:
    // The title row, where a card may add a button after the title.
    QHBoxLayout *titleRow() const { return _titleRow; }
    QVBoxLayout *body() const { return _body; }
    // Removes everything from the body, ready to fill it again.
    void clearBody();

    // A plain-text, wrapping label of the text style.
    static QLabel *label(const QString &text, Style::TextStyle style, QWidget *parent);

private:
    QColor _colour;
    QLabel *_title = nullptr;
    QHBoxLayout *_titleRow = nullptr;
    QVBoxLayout *_body = nullptr;
};
