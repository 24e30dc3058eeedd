#pragma once

#include "user_manual_content.h"

class QWidget;

// Draws one block of the manual; the widget's object name says its kind ("manualPara",
// "manualBulletList", ...), so that a reader of the page can tell the kinds apart.
QWidget *buildManualBlock(const ManualBlock &block, QWidget *parent = nullptr);
QString manualBlockObjectName(ManualBlock::Kind kind);
