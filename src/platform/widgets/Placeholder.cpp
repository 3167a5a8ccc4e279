// placeholder until the first class lands
namespace kodal {}
