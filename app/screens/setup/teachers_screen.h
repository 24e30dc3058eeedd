#pragma once

#include "item_cards.h"
#include "screen_page.h"

#include <teacher.h>

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

class SchoolProvider;
class _TeacherCard;

// The school's list of teachers with the subjects each can teach, an add button, the teacher
// dialog to add or edit one, and a confirmed delete. The screen owns no data: it shows the
// school holder's teachers and changes them only through the holder, following every
// notification.
class TeachersScreen : public ScreenPage
{
    Q_OBJECT

public:
    explicit TeachersScreen(std::shared_ptr<SchoolProvider> provider, QWidget *parent = nullptr);
    ~TeachersScreen() override;

    TeachersScreen(const TeachersScreen &) = delete;
    TeachersScreen &operator=(const TeachersScreen &) = delete;

private:
    void _refresh();
    void _showTeacherDialog(const std::optional<Teacher> &teacher = std::nullopt);
    void _confirmDelete(const Teacher &teacher);

    std::shared_ptr<SchoolProvider> _provider;
    std::uint64_t _listenerId = 0;
    ListPage *_page = nullptr;
    std::unique_ptr<ItemCards<Teacher, _TeacherCard>> _cards;
};
