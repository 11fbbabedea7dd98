#pragma once

#include <QString>

namespace tarvelo {

// Never a user's name: what the program shows and compares while nobody is logged in.
inline const QString kLoggedOut = QStringLiteral("未登陆");

// Who is logged in. Everyone who needs a user asks here instead of comparing names.
class Session {
public:
    // The logged-in user's 名字, or kLoggedOut (empty while the window is being built).
    const QString& user() const { return user_; }
    bool loggedIn() const { return !user_.isEmpty() && user_ != kLoggedOut; }

    void logIn(const QString& name) { user_ = name; }
    void logOut() { user_ = kLoggedOut; }

private:
    QString user_;
};

}  // namespace tarvelo
