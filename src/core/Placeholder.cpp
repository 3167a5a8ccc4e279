namespace kodal {}
