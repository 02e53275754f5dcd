// Compiles nothing of its own: the program holding the test binaries' precompiled header.
int main()
{
    return 0;
}
