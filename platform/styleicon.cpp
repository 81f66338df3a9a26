/*
 * Wraps an icon-making function in an icon engine that runs it at the first request needing the
 * real icon, then forwards painting, sizes and the name to the result. An engine and its clones
 * share one state, so an icon made through one copy serves the others.
 */
#include "platform/styleicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : made_(std::make_shared<Made>())
    {
        made_->make = std::move(make);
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
    // The icon is there whether or not it has been made yet.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // Copies share what is made, so that it is made once.
    QIconEngine* clone() const override { return new DeferredIconEngine(made_); }

private:
    // A non-empty make means that the icon is still to be made.
    struct Made {
        std::function<QIcon()> make;
        QIcon icon;
    };
    explicit DeferredIconEngine(std::shared_ptr<Made> made)
        : made_(std::move(made))
    {
    }

    // Each forwarding method goes through here, so even asking for the name makes the icon.
    const QIcon& Real()
    {
        if (made_->make) {
            made_->icon = made_->make();
            // Marks the icon as made and releases what the function captured.
            made_->make = nullptr;
        }
        return made_->icon;
    }

    std::shared_ptr<Made> made_;
};
} // namespace

QIcon DeferredIcon(std::function<QIcon()> make) { return QIcon(new DeferredIconEngine(std::move(make))); }

QIcon StyleIcon(const QWidget* widget, QStyle::StandardPixmap icon)
{
    // The style may be destroyed before the first paint; the guarded pointer is then null and the
    // lambda uses the application's style.
    QPointer<QStyle> style = widget ? widget->style() : QApplication::style();
    return DeferredIcon([style, icon] { return (style ? style.data() : QApplication::style())->standardIcon(icon); });
}
