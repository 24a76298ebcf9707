/*
 * Builds the command line help dialog. The constructor puts helpText() into the designer-made
 * label, and the exit button closes the dialog. helpText() joins two translated lists, the options
 * and the examples, under bold headings. Each list is HTML-escaped and wrapped in a pre-wrap
 * paragraph so that its newlines and tabs stay as written.
 */
#include "helpcommandline.h"

#include "ui_helpcommandline.h"

// ui is allocated here as a plain pointer that the dialog does not parent, which is why the
// destructor deletes it.
HelpCommandLine::HelpCommandLine(QWidget *parent) : QDialog(parent), ui(new Ui::HelpCommandLineClass)
{
    // setupUi creates the label and connects on_pushButton_exit_clicked to the button by its
    // object name, so the label can only be filled after this call.
    ui->setupUi(this);
    ui->label->setText(helpText());
}

HelpCommandLine::~HelpCommandLine()
{
    delete ui;
}

void HelpCommandLine::on_pushButton_exit_clicked()
{
    close();
}

QString HelpCommandLine::helpText()
{
    // Each list is a single tr() string, so a translator sees it whole; its tabs and newlines form
    // the layout and survive into the label only because of the pre-wrap style below.
    const QString options = tr(
        "-directstart\n"
        "\tConnect with the last used Controller \n"
        "\t(can be combined with -measure)\n"
        "\n"
        "-host <hostname or IP>\n"
        "\tConnect with given controller (by name or IP number) \n"
        "\t(can be combined with -measure)\n"
        "\n"
        "-measure\n"
        "\tAfter connecting, start measurement\n"
        "\n"
        "-wakeup\n"
        "\tWake up the last connected controller \n"
        "\t(can be combined with -directstart and -measure)\n"
        "\n"
        "-wakeup <MAC address>\n"
        "\tWake up controller with given MAC address \n"
        "\t(can be combined with -host and -measure)\n");

    const QString examples = tr(
        "Milvor2 -directstart\n"
        "\tConnect with the last used controller.\n"
        "\n"
        "Milvor2 -host mycontroller\n"
        "\tConnect with the controller named mycontroller.\n"
        "\tThe host name must be resolvable by the name service.\n"
        "\n"
        "Milvor2 -host 192.168.0.10\n"
        "\tConnect with the controller with the IP number 192.168.0.10.\n"
        "\n"
        "Milvor2 -directstart -measure\n"
        "\tConnect with the last used controller and start a measurement.\n"
        "\n"
        "Milvor2 -host mycontroller -measure\n"
        "\tConnect with the controller named mycontroller and start a measurement.\n"
        "\tThe host name must be resolvable by the name service.\n"
        "\n"
        "Milvor2 -host 192.168.0.10 -measure\n"
        "\tConnect with the controller with the IP number 192.168.0.10 and start a measurement.\n"
        "\n"
        "Milvor2 -directstart -wakeup\n"
        "\tWake up the last connected controller and connect with it.\n"
        "\n"
        "Milvor2 -directstart -wakeup -measure\n"
        "\tWake up the last connected controller, connect with it and start a measurement.\n"
        "\n"
        "Milvor2 -host mycontroller -wakeup 00:11:22:33:44:55\n"
        "\tWake up the controller with the MAC address 00:11:22:33:44:55 and connect with it by its name.\n"
        "\tThe host name must be resolvable by the name service.\n"
        "\tThe MAC address and the host name must belong to the same controller.\n"
        "\n"
        "Milvor2 -host 192.168.0.10 -wakeup 00:11:22:33:44:55\n"
        "\tWake up the controller with the MAC address 00:11:22:33:44:55 and connect with it by its IP number.\n"
        "\tThe MAC address and the IP number must belong to the same controller.\n"
        "\n"
        "Milvor2 -host mycontroller -wakeup 00:11:22:33:44:55 -measure\n"
        "\tWake up the controller with the MAC address 00:11:22:33:44:55, connect with it by its name\n"
        "\tand start a measurement.\n"
        "\tThe host name must be resolvable by the name service.\n"
        "\tThe MAC address and the host name must belong to the same controller.\n"
        "\n"
        "Milvor2 -host 192.168.0.10 -wakeup 00:11:22:33:44:55 -measure\n"
        "\tWake up the controller with the MAC address 00:11:22:33:44:55, connect with it by its IP number\n"
        "\tand start a measurement.\n"
        "\tThe MAC address and the IP number must belong to the same controller.\n");

    // Escaping happens before wrapping: without it, "<hostname or IP>" and "<MAC address>" would
    // be read as HTML tags and disappear from the label.
    const QString block = "<p style=\"white-space:pre-wrap\">%1</p>";
    // The result is heading, options paragraph, heading, examples paragraph; the headings are
    // escaped too, since a translation could contain < or &.
    return "<b>" + tr("Milvor2 command line parameter:").toHtmlEscaped() + "</b>"
        + block.arg(options.toHtmlEscaped())
        + "<b>" + tr("Examples:").toHtmlEscaped() + "</b>"
        + block.arg(examples.toHtmlEscaped());
}

#include "moc_helpcommandline.cpp"
