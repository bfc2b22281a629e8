// Input rules shared by plain edits: letters upper-cased as they are typed, and the character a
// password edit echoes.
#pragma once

#include <QProxyStyle>
#include <QValidator>

namespace ui {

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// Give a password edit this style to echo each typed character as `echo`.
class PasswordEchoStyle : public QProxyStyle {
public:
    explicit PasswordEchoStyle(QChar echo) : m_echo(echo) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter) return m_echo.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_echo;
};

} // namespace ui
