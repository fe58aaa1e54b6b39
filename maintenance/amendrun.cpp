// AMENDRUN units
