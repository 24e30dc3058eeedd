#pragma once

#include <QPushButton>

class CircularProgress;

// The full-width button that starts a generation. Its label and leading icon follow whether a
// generation is running: the magic wand, or a small white spinner in its place. Whether it can
// be pressed is decided apart from that, by the school being ready.
class HomeGenerateButton : public QPushButton
{
    Q_OBJECT

public:
    explicit HomeGenerateButton(QWidget *parent = nullptr);

    void setGenerating(bool generating);
    bool isGenerating() const { return _generating; }
    // The spinner shown in place of the wand; visible only while generating.
    CircularProgress *spinner() const { return _spinner; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Where the icon and the label go, centred together in the button.
    QRect _iconRect() const;
    QRect _textRect() const;
    void _updateIcon();

    bool _generating = false;
    CircularProgress *_spinner = nullptr;
    QPixmap _wand;
};
