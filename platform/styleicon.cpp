#include "platform/styleicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {
class StyleIconEngine : public QIconEngine {
public:
    StyleIconEngine(QStyle* style, QStyle::StandardPixmap icon)
        : style_(style), icon_(icon)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Real().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Real().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Real().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Real().availableSizes(mode, state);
    }
    QString iconName() override { return Real().name(); }
    // A standard icon is there whether or not it has been read yet.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("StyleIconEngine"); }
    QIconEngine* clone() const override
    {
        auto* e = new StyleIconEngine(style_, icon_);
        e->real_ = real_;
        e->read_ = read_;
        return e;
    }

private:
    const QIcon& Real()
    {
        if (!read_) {
            read_ = true;
            QStyle* style = style_ ? style_.data() : QApplication::style();
            real_ = style->standardIcon(icon_);
        }
        return real_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap icon_;
    QIcon real_;
    bool read_ = false;
};
} // namespace

QIcon StyleIcon(const QWidget* widget, QStyle::StandardPixmap icon)
{
    return QIcon(new StyleIconEngine(widget ? widget->style() : QApplication::style(), icon));
}
