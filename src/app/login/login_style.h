#pragma once

// The fields, buttons and links that the login pages and the password dialogs are made of.

#include "widgets/input_edit.h"
#include "widgets/theme.h"

class QPushButton;

inline constexpr int kLoginControlHeight = 48;
inline constexpr QMargins kLoginPageMargins(4, 0, 4, 0);

QString brandColor();
/// A brand-coloured button with round ends.
QString loginPrimaryButtonStyle(int height);
/// Makes it a white field whose outline takes the brand colour with the focus.
void styleLoginField(QLineEdit* field, const ui::TextStyle& text, int radius, const QString& outline = "#E1E4E8");

/// A field with round ends. Without `icon` its text starts at the left edge.
KVNInputEdit* makeLoginField(const QString& objectName, KVNInputEdit::EditType type, const QString& placeholder,
                             bool icon = false);
KVNInputEdit* makePhoneField();
/// It starts disabled.
QPushButton* makeLoginButton(const QString& objectName, const QString& text, int height = kLoginControlHeight);
/// A brand-coloured text that can be clicked.
QPushButton* makeLoginLink(const QString& objectName, const QString& text);
/// The cross in a dialog's title row.
QPushButton* makeCloseIcon(const QString& objectName);
QLabel* makeLoginTitle(const QString& text);
