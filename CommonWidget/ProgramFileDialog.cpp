#include "CommonWidget/ProgramFileDialog.h"

#include "platform/ProgramFiles.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QSortFilterProxyModel>

namespace kelto::widgets {

namespace {

// Folders always, and files by the choice of filter.
class ProgramFilterModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setProgramsOnly(bool programsOnly)
    {
        m_programsOnly = programsOnly;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!m_programsOnly || !files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || kelto::platform::isProgramFile(info);
    }

private:
    bool m_programsOnly = true;
};

} // namespace

QFileDialog *createProgramFileDialog(QWidget *parent, const QString &title, const QString &folder,
                                     const QString &filters)
{
    auto *dialog = new QFileDialog(parent, title, folder);
    dialog->setOption(QFileDialog::DontUseNativeDialog); // a proxy model needs Qt's own dialog
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList entries = filters.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        entries << QString();
    // The programs entry matches every name; the model decides. Its patterns
    // stay out of sight, so the user sees the names of the choices only.
    const int open = entries.first().indexOf(QLatin1Char('('));
    const QString label = (open >= 0 ? entries.first().left(open) : entries.first()).trimmed();
    const QString programs = label + QStringLiteral(" (*)");
    entries.first() = programs;
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(entries);
    dialog->selectNameFilter(programs);
    auto *model = new ProgramFilterModel(dialog);
    dialog->setProxyModel(model);
    // The choice comes as the entry, or as its shown text without patterns.
    QObject::connect(dialog, &QFileDialog::filterSelected, model, [model, programs, label](const QString &filter) {
        model->setProgramsOnly(filter == programs || filter == label);
    });
    return dialog;
}

QString chooseProgramFile(QWidget *parent, const QString &title, const QString &folder, const QString &filters)
{
    QPointer<QFileDialog> dialog = createProgramFileDialog(parent, title, folder, filters);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog) // its parent went away meanwhile
        return QString();
    const QStringList chosen = dialog->selectedFiles();
    delete dialog;
    return accepted && !chosen.isEmpty() ? chosen.first() : QString();
}

} // namespace kelto::widgets
