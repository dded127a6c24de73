#pragma once

#include <QWidget>

class QLabel;

// One category heading of the supported-device list: an icon and its name.
class CSupportOptionItem : public QWidget
{
    Q_OBJECT
public:
    explicit CSupportOptionItem(int index, QWidget *parent = nullptr);

    static constexpr int kCategoryCount = 6;
    // The maker's model names listed under a category (at least one each).
    static QStringList modelNames(int index);

private:
    QLabel *iconLabel = nullptr;
    QLabel *textLabel = nullptr;
};
