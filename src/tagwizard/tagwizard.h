// The META tag wizard: a small tool window that builds a META tag from a name and a content.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TTagForm;
}

namespace tagsmith {

class TextCodec;

class TTagForm : public QDialog
{
    Q_OBJECT

public:
    // What the wizard needs of the main window: its Add, which takes the program's 8-bit text.
    using AddFunction = std::function<void(const std::string &fragment, int32_t caretOffset)>;

    // The boxes' text becomes bytes through codec; both codec and add outlive the wizard.
    TTagForm(const TextCodec &codec, AddFunction add, QWidget *parent = nullptr);
    ~TTagForm() override;

    // <META NAME="name" CONTENT="content">, both texts exactly as given.
    static QString metaTag(const QString &name, const QString &content);

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<Ui::TTagForm> ui;
    const TextCodec &m_codec;
    AddFunction m_add;
    bool m_placed = false;
};

} // namespace tagsmith
