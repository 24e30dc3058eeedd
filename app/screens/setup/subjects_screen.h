#pragma once

#include "item_cards.h"
#include "screen_page.h"

#include <subject.h>

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

class SchoolProvider;
class _SubjectCard;

// The school's list of subjects: each with its colour, its periods a week and buttons to edit
// and delete it, an add button, and the dialog in which a subject is added or edited. The
// screen owns no data: it shows the school holder's subjects and changes them only through
// the holder, following every notification.
class SubjectsScreen : public ScreenPage
{
    Q_OBJECT

public:
    explicit SubjectsScreen(std::shared_ptr<SchoolProvider> provider, QWidget *parent = nullptr);
    ~SubjectsScreen() override;

    SubjectsScreen(const SubjectsScreen &) = delete;
    SubjectsScreen &operator=(const SubjectsScreen &) = delete;

private:
    void _refresh();
    // Opens the dialog over the screen, in edit mode when a subject is given.
    void _showSubjectDialog(const std::optional<Subject> &subject = std::nullopt);
    void _confirmDelete(const Subject &subject);

    std::shared_ptr<SchoolProvider> _provider;
    std::uint64_t _listenerId = 0;
    ListPage *_page = nullptr;
    std::unique_ptr<ItemCards<Subject, _SubjectCard>> _cards;
};
