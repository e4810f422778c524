// The program's windows, created in the start-up order around one shared state.
#pragma once

#include <memory>

#include "app/download.h"
#include "app/state.h"
#include "ui/prompts.h"

class TForm1;
class TForm3;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;

class Program {
  public:
    // Creates TForm1 (its creation runs the start-up sequence), then TForm5, TForm6, TForm7,
    // TForm8, TForm9, TForm10 and TForm3.
    Program(Prompts& prompts, taliven::Downloader& download);
    // Destroys the main window first (its shutdown writes the saved elements).
    ~Program();

    taliven::AppState state;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm5> form5;
    std::unique_ptr<TForm6> form6;
    std::unique_ptr<TForm7> form7;
    std::unique_ptr<TForm8> form8;
    std::unique_ptr<TForm9> form9;
    std::unique_ptr<TForm10> form10;
    std::unique_ptr<TForm3> form3;
};
