#pragma once
#include <QWidget>

// A filled circle, rectangle or rounded rectangle: the lamps of the front-panel views.
class TShape : public QWidget {
    Q_OBJECT
public:
    enum Kind { Circle, Rectangle, RoundRect };
    explicit TShape(QWidget* parent = nullptr, Kind kind = Circle);
    void setBrushColor(const QColor& c);
    QColor brushColor() const { return brush_; }
    void setKind(Kind k);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor brush_ = Qt::white;
    Kind kind_;
};
