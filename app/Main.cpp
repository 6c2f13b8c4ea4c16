#include <cstdio>

// Until the main window exists the program only proves that it starts.
int main(int argc, char** argv)
{
    std::printf("vantor: started with %d argument(s)\n", argc - 1);
    return 0;
}
