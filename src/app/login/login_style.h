#pragma once

// The fields, buttons and links that the login pages and the password dialogs are made of.

#include "widgets/input_edit.h"

class QPushButton;

inline constexpr int kLoginControlHeight = 48;

QString brandColor();
/// A brand-coloured button with round ends.
QString loginPrimaryButtonStyle(int height);

/// A field with round ends. Without `icon` its text starts at the left edge.
KVNInputEdit* makeLoginField(const QString& objectName, KVNInputEdit::EditType type, const QString& placeholder,
                             bool icon = false);
/// It starts disabled.
QPushButton* makeLoginButton(const QString& objectName, const QString& text);
/// A brand-coloured text that can be clicked.
QPushButton* makeLoginLink(const QString& objectName, const QString& text);
