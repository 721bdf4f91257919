# Where the shipped app.dat and the program look for the platform.
