#include "ui/program.h"

#include "ui/TForm1.h"
#include "ui/TForm10.h"
#include "ui/TForm3.h"
#include "ui/TForm5.h"
#include "ui/TForm6.h"
#include "ui/TForm7.h"
#include "ui/TForm8.h"
#include "ui/TForm9.h"

Program::Program(Prompts& prompts, taliven::Downloader& download) {
    form1 = std::make_unique<TForm1>(state, prompts, download);
    form5 = std::make_unique<TForm5>(state);
    form6 = std::make_unique<TForm6>(state);
    form7 = std::make_unique<TForm7>(state, requestHooksOf(*form1));
    form8 = std::make_unique<TForm8>(state);
    form9 = std::make_unique<TForm9>(state);
    form10 = std::make_unique<TForm10>(state, prompts, download, [this] { form1->SauverConfig(); });
    form3 = std::make_unique<TForm3>(state);
    SecondaryWindows w;
    w.form3 = form3.get();
    w.form5 = form5.get();
    w.form6 = form6.get();
    w.form7 = form7.get();
    w.form8 = form8.get();
    w.form9 = form9.get();
    w.form10 = form10.get();
    form1->attachWindows(w);
}

Program::~Program() {
    form1.reset();
    form3.reset();
    form10.reset();
    form9.reset();
    form8.reset();
    form7.reset();
    form6.reset();
    form5.reset();
}
