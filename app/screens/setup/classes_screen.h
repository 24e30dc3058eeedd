#pragma once

#include "item_cards.h"
#include "screen_page.h"

#include <school_class.h>

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

class SchoolProvider;
class _ClassCard;

// The school's classes, each with how many of the school's subjects already have a teacher in
// it, an add button, the class dialog to add or edit one with its teacher assignments, and a
// confirmed delete. The screen keeps nothing of its own and follows every notification of the
// school holder.
class ClassesScreen : public ScreenPage
{
    Q_OBJECT

public:
    explicit ClassesScreen(std::shared_ptr<SchoolProvider> provider, QWidget *parent = nullptr);
    ~ClassesScreen() override;

    ClassesScreen(const ClassesScreen &) = delete;
    ClassesScreen &operator=(const ClassesScreen &) = delete;

private:
    void _refresh();
    void _showClassDialog(const std::optional<SchoolClass> &schoolClass = std::nullopt);
    void _confirmDelete(const SchoolClass &schoolClass);

    std::shared_ptr<SchoolProvider> _provider;
    std::uint64_t _listenerId = 0;
    ListPage *_page = nullptr;
    std::unique_ptr<ItemCards<SchoolClass, _ClassCard>> _cards;
};
